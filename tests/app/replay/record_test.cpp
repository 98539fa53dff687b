// The record's bytes: what goes in comes out, moves before the same tick collapse, and every kind
// of bad file is refused with its fault named, never read past its end.
#include "app/replay/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/read_file.h"

namespace {

TRecordHeader SomeHeader() {
  TRecordHeader h;
  h.GameMode = 5;
  h.RandomState = 0x0123456789abcdefULL;
  h.StartTick = 1234;
  h.SoundOn = 0;
  h.SoundLevel = 35000;
  h.LightLevel = -5;
  h.MouseX = 700;
  h.MouseY = -3;
  h.LeftButton = false;
  h.RightButton = true;
  h.LeftPressWaiting = true;
  return h;
}

TRecordClose SomeClose() {
  return {TRecordEnd::Left, {4711, 33, 250, 9000, 0xfedcba9876543210ULL}};
}

TRecordEvent Input(uint32_t tick, const TInputEvent& input) {
  TRecordEvent e;
  e.Tick = tick;
  e.Input = input;
  return e;
}

TRecordEvent Request(uint32_t tick, TGameRequest request, char letter = 0) {
  TRecordEvent e;
  e.Tick = tick;
  e.What = TRecordEvent::Kind::Request;
  e.Request = request;
  e.Letter = letter;
  return e;
}

TRecordEvent Forget(uint32_t tick, TRecordEvent::Kind kind) {
  TRecordEvent e;
  e.Tick = tick;
  e.What = kind;
  return e;
}

// Every kind of event, gaps of every width, far and negative pointer positions.
std::vector<TRecordEvent> EveryKind() {
  return {
      Input(0, MoveEvent(701, -3)),
      Input(0, PressEvent(TMouseButton::Left, 701, -3)),
      Input(3, ReleaseEvent(TMouseButton::Left, 701, -3)),
      Input(14, PressEvent(TMouseButton::Right, 701, -3, true)),
      Input(15, PressEvent(TMouseButton::Middle, 701, -3)),
      Input(16, ReleaseEvent(TMouseButton::Middle, 701, -3)),
      Input(500, MoveEvent(-2000000000, 2000000000)),
      Input(500, ReleaseEvent(TMouseButton::Right, -2000000000, 2000000000)),
      Request(501, TGameRequest::Exit),
      Request(501, TGameRequest::TypeLetter, 'Q'),
      Request(600, TGameRequest::Leave),
      Forget(700, TRecordEvent::Kind::ForgetLeftPress),
      Forget(8999, TRecordEvent::Kind::ForgetInput),
  };
}

TEST(RecordBytes, EveryKindOfEventComesBackAsWritten) {
  const std::vector<TRecordEvent> events = EveryKind();
  const std::vector<uint8_t> bytes = EncodeRecord(SomeHeader(), SomeClose(), events);
  TDecodedRecord record;
  const TRecordError error = DecodeRecord(bytes, record);
  ASSERT_TRUE(error.Ok()) << error.What;
  EXPECT_EQ(record.Header, SomeHeader());
  EXPECT_EQ(record.Close, SomeClose());
  EXPECT_EQ(ReadAllEvents(record), events);
}

TEST(RecordBytes, AMoveBeforeTheSameTickReplacesTheMoveBeforeIt) {
  const std::vector<TRecordEvent> written = {
      Input(0, MoveEvent(10, 10)), Input(0, MoveEvent(20, 20)),  // only (20, 20) reaches tick 1
      Input(0, PressEvent(TMouseButton::Left, 20, 20)),
      Input(0, MoveEvent(30, 30)),  // after the press: kept
      Input(1, MoveEvent(40, 40)),  // another tick: kept
      Input(1, MoveEvent(50, 50)),
  };
  TDecodedRecord record;
  ASSERT_TRUE(DecodeRecord(EncodeRecord(SomeHeader(), SomeClose(), written), record).Ok());
  const std::vector<TRecordEvent> expected = {written[1], written[2], written[3], written[5]};
  EXPECT_EQ(ReadAllEvents(record), expected);
}

// A move a tick takes two bytes for steps of -8..7 pixels, three for -64..63, five beyond; every step
// size at the edges of those comes back as written.
TEST(RecordBytes, MovesTakeTwoBytesForSmallStepsAndThreeForLarger) {
  struct TCase {
    int Step;
    size_t BytesPerMove;
  };
  for (const TCase c : {TCase{1, 2}, TCase{-8, 2}, TCase{7, 2}, TCase{8, 3}, TCase{-9, 3}, TCase{63, 3},
                        TCase{-64, 3}, TCase{64, 5}}) {
    std::vector<TRecordEvent> events;
    int x = SomeHeader().MouseX;
    int y = SomeHeader().MouseY;
    for (uint32_t t = 0; t < 100; ++t) {
      x += c.Step;
      y += c.Step;
      events.push_back(Input(t, MoveEvent(x, y)));
    }
    TDecodedRecord record;
    ASSERT_TRUE(DecodeRecord(EncodeRecord(SomeHeader(), SomeClose(), events), record).Ok());
    EXPECT_EQ(record.Events.size(), 100 * c.BytesPerMove) << c.Step;
    EXPECT_EQ(ReadAllEvents(record), events) << c.Step;
  }
}

// ---------------------------------------------------------------------------------------------
// Bad files

// The checksum over everything before it, written anew after a change: a file made to look right.
void Reseal(std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> body(bytes.begin(), bytes.end() - 4);
  uint32_t c = 0xffffffffu;
  for (const uint8_t b : body) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  c ^= 0xffffffffu;
  for (int k = 0; k < 4; ++k) bytes[bytes.size() - 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(c >> (8 * k));
}

struct TBadCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  TRecordProblem Problem;
  const char* Words;  // part of the message
};

std::vector<TBadCase> BadCases() {
  const std::vector<uint8_t> good = EncodeRecord(SomeHeader(), SomeClose(), EveryKind());
  std::vector<TBadCase> cases;
  cases.push_back({"empty", {}, TRecordProblem::Truncated, "empty"});
  cases.push_back({"foreign", {'P', 'K', 3, 4, 0, 0, 0, 0}, TRecordProblem::Foreign, "not a TARVOLIN record"});
  cases.push_back({"oversized", std::vector<uint8_t>(MaxRecordBytes + 1, 'T'), TRecordProblem::TooLarge, "more than a record"});
  {
    TRecordHeader h = SomeHeader();
    h.FormatVersion = 2;
    cases.push_back({"newer format", EncodeRecord(h, SomeClose(), EveryKind()), TRecordProblem::Unsupported, "format 2"});
  }
  {
    TRecordHeader h = SomeHeader();
    h.RulesVersion = RulesVersion + 1;
    cases.push_back({"other rules", EncodeRecord(h, SomeClose(), EveryKind()), TRecordProblem::Unsupported, "rules version"});
  }
  {
    std::vector<uint8_t> bytes = good;
    bytes[bytes.size() / 2] ^= 0x10;
    cases.push_back({"a changed byte", bytes, TRecordProblem::Checksum, "checksum"});
  }
  {
    std::vector<uint8_t> bytes = good;
    bytes.resize(bytes.size() - 7);
    cases.push_back({"cut short", bytes, TRecordProblem::Checksum, "cut short"});
  }
  {
    // the last twenty bytes of the events in another order
    std::vector<uint8_t> bytes = good;
    const size_t events = bytes.size() - 4 - 20;
    std::rotate(bytes.begin() + static_cast<long>(events), bytes.begin() + static_cast<long>(events + 10), bytes.end() - 4);
    cases.push_back({"reordered events", bytes, TRecordProblem::Checksum, "changed"});
  }
  {
    TRecordHeader h = SomeHeader();
    h.GameMode = 9;
    cases.push_back({"unknown game type", EncodeRecord(h, SomeClose(), EveryKind()), TRecordProblem::BadValue, "game type 9"});
  }
  {
    TRecordClose c = SomeClose();
    c.Figures.Ticks = MaxRecordTicks + 1;
    cases.push_back({"too many ticks", EncodeRecord(SomeHeader(), c, EveryKind()), TRecordProblem::BadValue, "limit"});
  }
  {
    TRecordClose c = SomeClose();
    c.Figures.Ticks = 8999;  // the last event comes before tick 9000, which never runs
    cases.push_back({"an event after the end", EncodeRecord(SomeHeader(), c, EveryKind()), TRecordProblem::BadValue, "not before the game's last tick"});
  }
  {
    std::vector<uint8_t> bytes = good;
    bytes.insert(bytes.end() - 4, 0x00);  // a byte after the last event, the length unchanged
    Reseal(bytes);
    cases.push_back({"trailing bytes", bytes, TRecordProblem::BadValue, "bytes"});
  }
  return cases;
}

TEST(RecordBytes, BadFilesAreRefusedWithTheirFaultNamed) {
  for (const TBadCase& bad : BadCases()) {
    TDecodedRecord record;
    const TRecordError error = DecodeRecord(bad.Bytes, record);
    EXPECT_EQ(error.Problem, bad.Problem) << bad.Name << ": " << error.What;
    EXPECT_NE(error.What.find(bad.Words), std::string::npos) << bad.Name << ": " << error.What;
  }
}

TEST(RecordBytes, EveryCutAndEveryResealedCutIsRefused) {
  const std::vector<uint8_t> good = EncodeRecord(SomeHeader(), SomeClose(), EveryKind());
  for (size_t length = 0; length < good.size(); ++length) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
    TDecodedRecord record;
    EXPECT_FALSE(DecodeRecord(cut, record).Ok()) << length;
    if (length < 12 || length == good.size() - 4) continue;  // that one is the whole record
    cut.insert(cut.end(), 4, 0);
    Reseal(cut);
    EXPECT_FALSE(DecodeRecord(cut, record).Ok()) << "resealed " << length;
  }
}

// A move whose step lies beyond any 32-bit position (found by the fuzzer) is refused as damage;
// the step was once added to the position before it was checked, and overflowed.
TEST(RecordBytes, AStepBeyondAnyPositionIsRefused) {
  const std::string text = ReadWholeFile(TARVOLIN_SOURCE_DIR "/tests/fuzz/corpus/replay/huge-step.tvr");
  ASSERT_FALSE(text.empty());
  std::vector<uint8_t> bytes(text.begin(), text.end());
  Reseal(bytes);
  TDecodedRecord record;
  const TRecordError error = DecodeRecord(bytes, record);
  EXPECT_EQ(error.Problem, TRecordProblem::BadValue) << error.What;
}

}  // namespace
