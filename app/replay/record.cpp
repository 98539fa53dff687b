// The record's bytes: varints, zigzag steps, one byte per event kind with the tick gap packed in,
// and a CRC-32 at the end. Written when a game closes, read before a replay starts.
#include "app/replay/record.h"

#include <array>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// ---------------------------------------------------------------------------------------------
// BYTES
// Unsigned LEB128 varints; signed values as zigzag varints, so small steps take one byte.

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  // Builds the standard reflected CRC-32 lookup table at compile time. Each entry is its byte
  // index run through eight shift-and-xor steps, so Crc32 can then take a whole byte per step.
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

// Starts from all ones and inverts the result at the end, as standard CRC-32 does. DecodeRecord
// checks the stored value against this function over every byte before the four checksum bytes.
uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xffffffffu;
  for (const uint8_t b : bytes) c = CrcTable[(c ^ b) & 0xffu] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// Maps signed values to unsigned so small magnitudes stay small: 0→0, -1→1, 1→2, -2→3. A pointer
// step of a few pixels then fits a one-byte varint.
constexpr uint64_t Zigzag(int64_t v) {
  return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
// Inverse of Zigzag. The low bit selects the sign and the rest is the magnitude, so 3 → (1) ^ -1 =
// -2.
constexpr int64_t Unzigzag(uint64_t v) {
  return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1u);
}

// Writes into a caller's span starting at a given offset. Writing past the end sets full_ but
// still advances at_, so At() reports the length the data would have needed.
class TWriter {
 public:
  explicit TWriter(std::span<uint8_t> out, std::size_t at = 0) : out_(out), at_(at) {}
  void Byte(uint8_t b) {
    if (at_ < out_.size())
      out_[at_] = b;
    else
      full_ = true;
    ++at_;
  }
  // Writes seven bits per byte, low bits first, with the high bit set on every byte but the last.
  // For example, 300 becomes 0xAC 0x02.
  void Varint(uint64_t v) {
    while (v >= 0x80u) {
      Byte(static_cast<uint8_t>(v | 0x80u));
      v >>= 7;
    }
    Byte(static_cast<uint8_t>(v));
  }
  void Signed(int64_t v) { Varint(Zigzag(v)); }
  void Fixed64(uint64_t v) {
    for (int k = 0; k < 8; ++k) Byte(static_cast<uint8_t>(v >> (8 * k)));
  }
  void Fixed32(uint32_t v) {
    for (int k = 0; k < 4; ++k) Byte(static_cast<uint8_t>(v >> (8 * k)));
  }
  void Bytes(std::span<const uint8_t> bytes) {
    for (const uint8_t b : bytes) Byte(b);
  }
  bool Full() const { return full_; }
  std::size_t At() const { return at_; }

 private:
  std::span<uint8_t> out_;
  std::size_t at_ = 0;
  bool full_ = false;
};

class TReader {
 public:
  explicit TReader(std::span<const uint8_t> in) : in_(in) {}
  bool Byte(uint8_t& b) {
    if (at_ >= in_.size()) return false;
    b = in_[at_++];
    return true;
  }
  // At most ten bytes; a longer run or one past 64 bits is refused.
  bool Varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      if (shift == 63 && b > 1) return false;
      v |= static_cast<uint64_t>(b & 0x7fu) << shift;
      if ((b & 0x80u) == 0) return true;
    }
    return false;
  }
  bool Signed(int64_t& v) {
    uint64_t u = 0;
    if (!Varint(u)) return false;
    v = Unzigzag(u);
    return true;
  }
  bool Fixed64(uint64_t& v) {
    v = 0;
    for (int k = 0; k < 8; ++k) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      v |= static_cast<uint64_t>(b) << (8 * k);
    }
    return true;
  }
  std::size_t At() const { return at_; }
  // Bytes not yet read. DecodeRecord compares this with the event length the record states.
  std::size_t Left() const { return in_.size() - at_; }

 private:
  std::span<const uint8_t> in_;
  std::size_t at_ = 0;
};

// ---------------------------------------------------------------------------------------------
// EVENTS
// One leading byte: the kind in the low four bits, the ticks since the last event in the high
// four (15: a varint with the whole gap follows). A move then holds the pointer's steps, a request
// its number (and a letter).

enum : uint8_t {
  CodeMove = 0,
  CodePress = 1,      // 1..3: left, right, middle
  CodeCtrlPress = 4,  // 4..6
  CodeRelease = 7,    // 7..9
  CodeRequest = 10,
  CodeForgetLeftPress = 11,
  CodeForgetInput = 12,
  CodeSmallMove = 13,  // a move of -8..7 pixels each way: both steps in the one byte after
  // Low nibbles 14 and 15 are not kinds; TEventReader::Next refuses a lead byte carrying either.
  CodeCount = 14,
};
// A small step of -8..7 is stored as 0..15 in one nibble. For example, dx -3, dy 5 gives (5) | (13
// << 4) = 0xD5.
constexpr int SmallStepBias = 8;
// A gap of 15 or more puts 15 in the lead byte's high nibble and writes the whole gap as a varint
// after it.
constexpr uint8_t GapEscape = 15;
// A request byte at or above this count is refused when read.
constexpr int RequestKinds = 8;  // TGameRequest::Exit..DialogNo

// The button's enum value is the offset added to CodePress, CodeCtrlPress or CodeRelease, giving
// the three codes of each group.
uint8_t ButtonIndex(TMouseButton button) {
  return static_cast<uint8_t>(button);
}

// A step between two 32-bit positions; anything larger is damage, and adding it could overflow.
bool IsStep(int64_t d) {
  // Widest is 2^32-1, the largest distance between two 32-bit positions.
  constexpr int64_t Widest = int64_t{std::numeric_limits<uint32_t>::max()};
  return d >= -Widest && d <= Widest;
}

bool InRange(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// Returns "?" for a byte outside the three named ends.
const char* RecordEndName(TRecordEnd end) {
  switch (end) {
    case TRecordEnd::Over:
      return "over";
    case TRecordEnd::Left:
      return "left";
    case TRecordEnd::TooLong:
      return "too long";
  }
  return "?";
}

// Resets the stream, with the pointer at the header's mouse position. TEventReader starts from the
// same position, so each move's steps decode back to the same absolute point.
void TEventWriter::Begin(const TRecordHeader& header) {
  length_ = 0;
  count_ = 0;
  tick_ = 0;
  x_ = header.MouseX;
  y_ = header.MouseY;
  lastWasMove_ = false;
}

// Events must come in tick order, because the gap is the unsigned difference from the last written
// tick. On success, Add advances length, count, tick and the pointer. A move also saves the state
// before it, so a later move at the same tick can overwrite it.
bool TEventWriter::Add(const TRecordEvent& event) {
  const bool move =
      event.What == TRecordEvent::Kind::Input && event.Input.What == TInputEvent::Kind::Move;
  if (move && lastWasMove_ && event.Tick == tick_) {
    // the earlier move never reached a tick: write this one in its place
    length_ = moveStart_;
    --count_;
    tick_ = moveTick_;
    x_ = moveX_;
    y_ = moveY_;
  }
  const std::size_t start = length_;
  const uint32_t tickBefore = tick_;
  const int32_t xBefore = x_;
  const int32_t yBefore = y_;
  TWriter out(buffer_, length_);
  // For example, the last event at tick 5 and this one at tick 8 gives a gap of 3. A request then
  // gets the lead byte 10 | 3 << 4 = 0x3A.
  const uint32_t gap = event.Tick - tick_;
  uint8_t code = CodeMove;
  switch (event.What) {
    case TRecordEvent::Kind::Input:
      switch (event.Input.What) {
        case TInputEvent::Kind::Move:
          code = CodeMove;
          break;
        case TInputEvent::Kind::Press:
          code = static_cast<uint8_t>((event.Input.Ctrl ? CodeCtrlPress : CodePress) +
                                      ButtonIndex(event.Input.Button));
          break;
        case TInputEvent::Kind::Release:
          code = static_cast<uint8_t>(CodeRelease + ButtonIndex(event.Input.Button));
          break;
      }
      break;
    case TRecordEvent::Kind::Request:
      code = CodeRequest;
      break;
    case TRecordEvent::Kind::ForgetLeftPress:
      code = CodeForgetLeftPress;
      break;
    case TRecordEvent::Kind::ForgetInput:
      code = CodeForgetInput;
      break;
  }
  // The steps are worked out for every kind but are used only for moves. Press and release are
  // read back at the pointer's current position.
  const int64_t dx = static_cast<int64_t>(event.Input.X) - x_;
  const int64_t dy = static_cast<int64_t>(event.Input.Y) - y_;
  const auto small = [](int64_t d) { return d >= -SmallStepBias && d < SmallStepBias; };
  // A move whose steps both fit -8..7 takes one extra byte instead of two zigzag varints.
  if (code == CodeMove && small(dx) && small(dy)) code = CodeSmallMove;
  out.Byte(static_cast<uint8_t>(code | (std::min<uint32_t>(gap, GapEscape) << 4)));
  if (gap >= GapEscape) out.Varint(gap);
  if (code == CodeSmallMove)
    out.Byte(static_cast<uint8_t>((dx + SmallStepBias) | (dy + SmallStepBias) << 4));
  if (code == CodeMove) {
    out.Signed(dx);
    out.Signed(dy);
  }
  if (code == CodeRequest) {
    out.Byte(static_cast<uint8_t>(event.Request));
    if (event.Request == TGameRequest::TypeLetter) out.Byte(static_cast<uint8_t>(event.Letter));
  }
  // length_, count_ and tick_ are only updated after this check, so a rejected event leaves the
  // mark where it was; only the rewind for a replaced move may already have happened.
  if (out.Full()) {
    lastWasMove_ = false;  // the replaced move may be gone: the caller closes at an earlier mark
    return false;
  }
  length_ = out.At();
  ++count_;
  tick_ = event.Tick;
  lastWasMove_ = move;
  if (move) {
    moveStart_ = start;  // a small move or a move
    moveTick_ = tickBefore;
    moveX_ = xBefore;
    moveY_ = yBefore;
    x_ = event.Input.X;
    y_ = event.Input.Y;
  }
  return true;
}

// Restores a mark taken earlier from Length, Count, LastTick and PointerX/Y. Clearing lastWasMove_
// keeps the next move from rewinding past the mark.
void TEventWriter::TruncateTo(std::size_t length, uint32_t count, uint32_t tick, int32_t x,
                              int32_t y) {
  length_ = length;
  count_ = count;
  tick_ = tick;
  x_ = x;
  y_ = y;
  lastWasMove_ = false;
}

// The field order here must match DecodeRecord's reads exactly. The buttons share one byte as bits
// 1, 2 and 4, which the reader limits to 7.
std::size_t WriteRecord(const TRecordHeader& header, const TRecordClose& close,
                        std::span<const uint8_t> events, uint32_t eventCount,
                        std::span<uint8_t> out) {
  TWriter w(out);
  for (const char c : RecordMagic) w.Byte(static_cast<uint8_t>(c));
  w.Varint(header.FormatVersion);
  w.Varint(header.RulesVersion);
  w.Varint(static_cast<uint64_t>(header.GameMode));
  w.Fixed64(header.RandomState);
  w.Varint(static_cast<uint64_t>(header.StartTick));
  w.Byte(header.SoundOn);
  w.Signed(header.SoundLevel);
  w.Signed(header.LightLevel);
  w.Signed(header.MouseX);
  w.Signed(header.MouseY);
  w.Byte(static_cast<uint8_t>((header.LeftButton ? 1 : 0) | (header.RightButton ? 2 : 0) |
                              (header.LeftPressWaiting ? 4 : 0)));
  w.Byte(static_cast<uint8_t>(close.End));
  w.Varint(close.Figures.Ticks);
  w.Signed(close.Figures.Score);
  w.Signed(close.Figures.Kills);
  w.Signed(close.Figures.StonesPlaced);
  w.Fixed64(close.Figures.StateHash);
  w.Varint(eventCount);
  w.Varint(events.size());
  w.Bytes(events);
  // If the frame already overflowed, returning 0 keeps a checksum from being taken over bytes that
  // were not written.
  if (w.Full()) return 0;
  // The checksum covers the magic and everything after it, and it is appended little-endian as the
  // last four bytes.
  const uint32_t crc = Crc32(out.first(w.At()));
  w.Fixed32(crc);
  return w.Full() ? 0 : w.At();
}

std::vector<uint8_t> EncodeRecord(const TRecordHeader& header, const TRecordClose& close,
                                  std::span<const TRecordEvent> events) {
  // Sixteen bytes per event covers the longest one: a lead byte, a five-byte gap varint and two
  // five-byte zigzag steps. Add's result is not checked here.
  std::vector<uint8_t> stream(events.size() * 16 + 16);
  TEventWriter writer(stream);
  writer.Begin(header);
  for (const TRecordEvent& event : events) writer.Add(event);
  std::vector<uint8_t> out(writer.Length() + RecordFrameBytes);
  // Shrinks the vector to the written length, or to empty when WriteRecord returns 0.
  out.resize(WriteRecord(header, close, writer.Bytes(), writer.Count(), out));
  return out;
}

// ---------------------------------------------------------------------------------------------
// READING

bool TEventReader::PeekTick(uint32_t& tick) const {
  // Reads only the lead byte and any gap varint, without moving at_. It returns false when no
  // events are left or the escaped gap cannot be read.
  if (left_ == 0 || at_ >= bytes_.size()) return false;
  const uint8_t lead = bytes_[at_];
  const uint32_t gap = lead >> 4;
  if (gap < GapEscape) {
    tick = tick_ + gap;
    return true;
  }
  TReader in(bytes_.subspan(at_ + 1));
  uint64_t whole = 0;
  if (!in.Varint(whole)) return false;
  tick = tick_ + static_cast<uint32_t>(whole);
  return true;
}

bool TEventReader::Next(TRecordEvent& event) {
  if (left_ == 0 || damaged_) return false;
  TReader in(bytes_.subspan(at_));
  uint8_t lead = 0;
  uint64_t gap = 0;
  // Set before reading, so every early return below leaves the reader damaged, and all later calls
  // stop at the first check.
  damaged_ = true;  // until the whole event is read
  if (!in.Byte(lead)) return false;
  gap = lead >> 4;
  if (gap == GapEscape && !in.Varint(gap)) return false;
  // Keeps the running tick within MaxRecordTicks, so the 32-bit tick below cannot wrap.
  if (gap > MaxRecordTicks || tick_ + gap > MaxRecordTicks) return false;
  const uint8_t code = lead & 0x0fu;
  if (code >= CodeCount) return false;
  // Cleared so fields of other kinds keep their defaults; What stays Input unless a branch below
  // changes it.
  event = {};
  event.Tick = tick_ + static_cast<uint32_t>(gap);
  if (code == CodeMove || code == CodeSmallMove) {
    int64_t dx = 0;
    int64_t dy = 0;
    if (code == CodeSmallMove) {
      uint8_t steps = 0;
      if (!in.Byte(steps)) return false;
      dx = (steps & 0x0f) - SmallStepBias;
      dy = (steps >> 4) - SmallStepBias;
    } else if (!in.Signed(dx) || !in.Signed(dy)) {
      return false;
    }
    // a step beyond any 32-bit position is refused before it is added
    if (!IsStep(dx) || !IsStep(dy) || !InRange(x_ + dx) || !InRange(y_ + dy)) return false;
    x_ = static_cast<int32_t>(x_ + dx);
    y_ = static_cast<int32_t>(y_ + dy);
    event.Input = MoveEvent(x_, y_);
  } else if (code < CodeRequest) {
    const bool release = code >= CodeRelease;
    const bool ctrl = !release && code >= CodeCtrlPress;
    const int button = (code - CodePress) % 3;
    const auto which = static_cast<TMouseButton>(button);
    // a press or release happens where the pointer is
    event.Input = release ? ReleaseEvent(which, x_, y_) : PressEvent(which, x_, y_, ctrl);
  } else if (code == CodeRequest) {
    uint8_t what = 0;
    if (!in.Byte(what) || what >= RequestKinds) return false;
    event.What = TRecordEvent::Kind::Request;
    event.Request = static_cast<TGameRequest>(what);
    if (event.Request == TGameRequest::TypeLetter) {
      uint8_t letter = 0;
      if (!in.Byte(letter)) return false;
      event.Letter = static_cast<char>(letter);
    }
  } else if (code == CodeForgetLeftPress || code == CodeForgetInput) {
    event.What = code == CodeForgetLeftPress ? TRecordEvent::Kind::ForgetLeftPress
                                             : TRecordEvent::Kind::ForgetInput;
  }
  damaged_ = false;
  // The read position, tick and remaining count only advance once the whole event has decoded.
  at_ += in.At();
  tick_ = event.Tick;
  --left_;
  return true;
}

// Stops at the end or at the first damaged event, returning what was read before it with no error.
std::vector<TRecordEvent> ReadAllEvents(const TDecodedRecord& record) {
  std::vector<TRecordEvent> events;
  TEventReader reader(record.Events, record.EventCount, record.Header);
  TRecordEvent event;
  while (reader.Next(event)) events.push_back(event);
  return events;
}

namespace {

TRecordError Problem(TRecordProblem problem, std::string what) {
  return {problem, std::move(what)};
}

// `at` is a byte offset from the start of the file, which is why callers add the four magic bytes
// to their reader's position.
TRecordError Truncated(std::string_view part, std::size_t at) {
  return Problem(TRecordProblem::Truncated,
                 "the record ends early, in its " + std::string(part) + " (byte " +
                     std::to_string(at) + ")");
}

}  // namespace

TRecordError DecodeRecord(std::span<const uint8_t> bytes, TDecodedRecord& out) {
  // The size limit is checked before anything is parsed, and the magic before the versions.
  if (bytes.empty()) return Problem(TRecordProblem::Truncated, "the file is empty");
  if (bytes.size() > MaxRecordBytes)
    return Problem(TRecordProblem::TooLarge,
                   "the file has " + std::to_string(bytes.size()) +
                       " bytes, more than a record may have (" + std::to_string(MaxRecordBytes) +
                       ")");
  if (bytes.size() < sizeof RecordMagic ||
      std::memcmp(bytes.data(), RecordMagic, sizeof RecordMagic) != 0)
    return Problem(TRecordProblem::Foreign, "not a TARVOLIN record (it does not begin with TVRC)");
  TReader in(bytes.subspan(sizeof RecordMagic));
  uint64_t format = 0;
  uint64_t rules = 0;
  // The versions are checked before the checksum, so a record of another format or rules is
  // reported as Unsupported, not as a checksum mismatch.
  if (!in.Varint(format) || !in.Varint(rules)) return Truncated("version", in.At() + 4);
  if (format != RecordFormatVersion)
    return Problem(TRecordProblem::Unsupported,
                   "record format " + std::to_string(format) + " is not supported (this program reads format " +
                       std::to_string(RecordFormatVersion) + ")");
  if (rules != RulesVersion)
    return Problem(TRecordProblem::Unsupported,
                   "the record was made under rules version " + std::to_string(rules) +
                       "; this program plays rules version " + std::to_string(RulesVersion));
  // A record needs at least the magic and the four checksum bytes.
  if (bytes.size() < sizeof RecordMagic + 4) return Truncated("checksum", bytes.size());
  const std::span<const uint8_t> body = bytes.first(bytes.size() - 4);
  const std::span<const uint8_t> tail = bytes.last(4);
  const uint32_t stored = static_cast<uint32_t>(tail[0]) | static_cast<uint32_t>(tail[1]) << 8 |
                          static_cast<uint32_t>(tail[2]) << 16 |
                          static_cast<uint32_t>(tail[3]) << 24;
  if (Crc32(body) != stored)
    return Problem(TRecordProblem::Checksum,
                   "the checksum does not match: the record was cut short, damaged or changed");

  // From here the bytes are as written; the checks below refuse a record written wrongly or
  // made to look right.
  TReader r(body.subspan(sizeof RecordMagic));
  uint64_t v = 0;
  int64_t s = 0;
  uint8_t b = 0;
  TRecordHeader& h = out.Header;
  // The versions were already read and checked above from the same bytes, so these reads are not
  // checked again.
  r.Varint(v);
  h.FormatVersion = static_cast<uint32_t>(v);
  r.Varint(v);
  h.RulesVersion = static_cast<uint32_t>(v);
  const auto field = [&](const char* name) { return Truncated(name, r.At() + 4); };
  const auto bad = [](const std::string& what) { return Problem(TRecordProblem::BadValue, what); };
  if (!r.Varint(v)) return field("game type");
  if (v < 1 || v > GameTypeCount) return bad("game type " + std::to_string(v) + " is unknown");
  h.GameMode = static_cast<int32_t>(v);
  if (!r.Fixed64(h.RandomState)) return field("random state");
  if (!r.Varint(v)) return field("start tick");
  // A start tick is accepted only from LoadTick up to half of int32's maximum.
  if (v < static_cast<uint64_t>(LoadTick) || v > std::numeric_limits<int32_t>::max() / 2)
    return bad("start tick " + std::to_string(v) + " is out of range");
  h.StartTick = static_cast<int32_t>(v);
  if (!r.Byte(b)) return field("settings");
  if (b > 1) return bad("the sound switch is " + std::to_string(b));
  h.SoundOn = b;
  // Reads a zigzag varint and accepts it only when it fits int32. It returns a default, OK error
  // on success.
  const auto level = [&](int32_t& target, const char* name) -> TRecordError {
    if (!r.Signed(s)) return field(name);
    if (!InRange(s)) return bad(std::string(name) + " is out of range");
    target = static_cast<int32_t>(s);
    return {};
  };
  // Both mouse coordinates report their fault under the same name.
  for (auto [target, name] : {std::pair{&h.SoundLevel, "sound level"},
                              std::pair{&h.LightLevel, "light level"},
                              std::pair{&h.MouseX, "mouse position"},
                              std::pair{&h.MouseY, "mouse position"}}) {
    if (TRecordError e = level(*target, name); !e.Ok()) return e;
  }
  if (!r.Byte(b)) return field("buttons");
  if (b > 7) return bad("unknown button flags");
  h.LeftButton = (b & 1) != 0;
  h.RightButton = (b & 2) != 0;
  h.LeftPressWaiting = (b & 4) != 0;

  TRecordClose& c = out.Close;
  if (!r.Byte(b)) return field("close");
  if (b > static_cast<uint8_t>(TRecordEnd::TooLong)) return bad("unknown way of ending");
  c.End = static_cast<TRecordEnd>(b);
  if (!r.Varint(v)) return field("close");
  if (v > MaxRecordTicks)
    return bad("the game claims " + std::to_string(v) + " ticks, more than the limit of " +
               std::to_string(MaxRecordTicks));
  c.Figures.Ticks = static_cast<uint32_t>(v);
  for (auto [target, name] : {std::pair{&c.Figures.Score, "score"},
                              std::pair{&c.Figures.Kills, "kills"},
                              std::pair{&c.Figures.StonesPlaced, "stones placed"}}) {
    if (TRecordError e = level(*target, name); !e.Ok()) return e;
  }
  if (!r.Fixed64(c.Figures.StateHash)) return field("close");

  uint64_t count = 0;
  uint64_t length = 0;
  if (!r.Varint(count) || !r.Varint(length)) return field("events");
  // The stated length must equal exactly what is left, so the events are the last part of the
  // body.
  if (length != r.Left())
    return bad("the events take " + std::to_string(r.Left()) + " bytes, the record says " +
               std::to_string(length));
  // Every event takes at least its lead byte, so more events than bytes cannot be valid.
  if (count > length) return bad("more events than bytes");
  out.EventCount = static_cast<uint32_t>(count);
  // The decoded record holds its own copy of the stream, so it does not depend on the input span.
  out.Events.assign(body.end() - static_cast<std::ptrdiff_t>(length), body.end());

  // every event must read, lie before the end of the game, and fill the stream exactly
  TEventReader reader(out.Events, out.EventCount, h);
  TRecordEvent event;
  uint32_t read = 0;
  while (reader.Next(event)) {
    // Each event must come before the game's last tick. An event at or after Ticks would never be
    // applied by a replay that runs exactly Ticks ticks.
    if (event.Tick >= c.Figures.Ticks)
      return bad("event " + std::to_string(read + 1) + " comes at game tick " +
                 std::to_string(event.Tick) + ", not before the game's last tick " +
                 std::to_string(c.Figures.Ticks));
    ++read;
  }
  if (reader.Damaged() || read != out.EventCount)
    return bad("event " + std::to_string(read + 1) + " is damaged");
  // Every stated event read, but bytes remain in the stream.
  if (reader.Offset() != out.Events.size())
    return bad(std::to_string(out.Events.size() - reader.Offset()) +
               " bytes follow the last event");
  return {};
}
