// Fuzzes the leaderboard server's request checks and its reading of the verifier's answer: any
// query values, upload and answer line are refused with a reason or accepted as something valid,
// and nothing the verifier says can rank a record whose replay differs from its claim.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/request.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The input's lines are, in order: name, token, replay id, game type, period, limit, offset; the
// first byte of the rest is the verifier's exit status, the remainder its output.
std::vector<std::string_view> Lines(std::string_view text, std::size_t count, std::string_view& rest) {
  std::vector<std::string_view> lines;
  while (lines.size() < count) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      text = {};
      continue;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  rest = text;
  return lines;
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view rest;
  const auto lines = Lines(text, 7, rest);

  const auto name = server::CheckName(lines[0]);
  if (name) {
    const std::string& kept = *name.Value;
    const bool valid = kept == "-" || (!kept.empty() && kept.size() <= 7 &&
                                       std::all_of(kept.begin(), kept.end(), IsCapital));
    if (!valid) Finding("a name outside the winner entry's letters was accepted");
  } else if (name.Error.empty()) {
    Finding("a name was refused without a reason");
  }
  const auto token = server::CheckToken(lines[1]);
  if (token && (token.Value->size() < server::MinTokenLength ||
                token.Value->size() > server::MaxTokenLength)) {
    Finding("a token of the wrong length was accepted");
  }
  const auto id = server::CheckReplayId(lines[2]);
  if (id && id.Value->size() != server::ReplayIdLength) Finding("a bad id was accepted");
  const auto gameType = server::CheckGameType(lines[3]);
  if (gameType && (*gameType.Value < server::FirstGameType || *gameType.Value > server::LastGameType)) {
    Finding("a game type outside the boards was accepted");
  }
  const auto query = server::CheckBoardQuery(lines[4], lines[5], lines[6]);
  if (query && (query.Value->Limit < 1 || query.Value->Limit > server::MaxBoardLimit ||
                query.Value->Offset < 0 || query.Value->Offset > server::MaxBoardOffset)) {
    Finding("a board query out of range was accepted");
  }
  (void)server::CheckBoardQuery(std::nullopt, lines[5], std::nullopt);

  // the whole input as an uploaded body: refused with a reason, or a record of a board
  const auto body = server::CheckRecordBytes({data, size});
  if (body ? (*body.Value < server::FirstGameType || *body.Value > server::LastGameType)
           : body.Error.empty()) {
    Finding("an upload was taken for no board, or refused without a reason");
  }

  const int status = rest.empty() ? 0 : static_cast<unsigned char>(rest.front()) % 5;
  const auto outcome = server::ReadVerifierAnswer(rest.empty() ? rest : rest.substr(1), status);
  if (outcome.Verdict == server::TVerdict::Verified) {
    if (!outcome.Replayed || !outcome.Claimed || !outcome.GameType) {
      Finding("a verdict of verified without the figures");
    }
    if (outcome.Replayed->Score != outcome.Claimed->Score ||
        outcome.Replayed->StateHash != outcome.Claimed->StateHash) {
      Finding("a record whose replay differs from its claim was verified");
    }
  } else if (outcome.Reason.empty()) {
    Finding("a rejection without a reason");
  }
  return 0;
}
