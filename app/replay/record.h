// The record of one game (a .tvr file): its start state, every input that reached the game while
// it ran, and its closing figures, written compactly with a checksum; read back with every fault
// named. Encoding runs when a game closes, decoding before a replay starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/shell/form.h"
#include "platform/input_event.h"

// The layout of the file; a reader refuses another.
inline constexpr uint32_t RecordFormatVersion = 1;
// Raised whenever a change of the game's behaviour changes the golden traces: a record made by
// other rules replays to another game, so it is refused, not verified.
inline constexpr uint32_t RulesVersion = 1;

inline constexpr char RecordMagic[4] = {'T', 'V', 'R', 'C'};
// A game longer than this (about four and a half hours) is closed as too long; a record that
// claims more ticks is refused.
inline constexpr uint32_t MaxRecordTicks = 500000;
// The largest record a reader takes; the recorder's buffer is smaller.
inline constexpr std::size_t MaxRecordBytes = 1024 * 1024;

// The state the game depends on at the end of the tick whose START began the game.
struct TRecordHeader {
  uint32_t FormatVersion = RecordFormatVersion;
  uint32_t RulesVersion = ::RulesVersion;
  int32_t GameMode = 0;        // the game type, 1..8
  uint64_t RandomState = 0;    // Random's generator after that tick
  int32_t StartTick = 0;       // TickCount of that tick
  uint8_t SoundOn = 1;         // the settings: none of them changes a rule, all are part of the
  int32_t SoundLevel = 0;      // state the replay reaches
  int32_t LightLevel = 0;
  int32_t MouseX = 0;
  int32_t MouseY = 0;
  bool LeftButton = false;
  bool RightButton = false;
  bool LeftPressWaiting = false;  // the form's click after a left release is due
  friend bool operator==(const TRecordHeader&, const TRecordHeader&) = default;
};

enum class TRecordEnd : uint8_t {
  Over = 0,     // the game ended: the board filled up, or ENDE
  Left = 1,     // left while it ran: a new START, quit, or closed from outside (`record FILE`)
  TooLong = 2,  // the buffer or the tick limit was reached; the record stops there
};

// The figures of a game at a tick: those a record closes with, and those a replay reaches.
struct TRecordFigures {
  int32_t Score = 0;
  int32_t Kills = 0;
  int32_t StonesPlaced = 0;
  uint32_t Ticks = 0;      // game ticks after the start tick
  uint64_t StateHash = 0;  // RulesStateHash() after the last of them
  friend bool operator==(const TRecordFigures&, const TRecordFigures&) = default;
};

struct TRecordClose {
  TRecordEnd End = TRecordEnd::Over;
  TRecordFigures Figures;
  friend bool operator==(const TRecordClose&, const TRecordClose&) = default;
};

// One input that reached the game, and the game ticks that had run since the start tick when it
// came (0: before the first tick of the game).
struct TRecordEvent {
  enum class Kind : uint8_t { Input, Request, ForgetLeftPress, ForgetInput };
  uint32_t Tick = 0;
  Kind What = Kind::Input;
  TInputEvent Input;                             // Kind::Input
  TGameRequest Request = TGameRequest::Exit;     // Kind::Request
  char Letter = 0;                               // of TypeLetter
  friend bool operator==(const TRecordEvent& a, const TRecordEvent& b) {
    return a.Tick == b.Tick && a.What == b.What && a.Input.What == b.Input.What &&
           a.Input.X == b.Input.X && a.Input.Y == b.Input.Y && a.Input.Button == b.Input.Button &&
           a.Input.Ctrl == b.Input.Ctrl && a.Request == b.Request && a.Letter == b.Letter;
  }
};

// ---------------------------------------------------------------------------------------------
// WRITING
// The event stream is written by a TEventWriter into a span the caller owns (the recorder's fixed
// buffer), then framed with the header and the close by WriteRecord.

class TEventWriter {
 public:
  explicit TEventWriter(std::span<uint8_t> buffer) : buffer_(buffer) {}
  // The pointer positions are written as steps from the header's mouse.
  void Begin(const TRecordHeader& header);
  // False when the event does not fit; nothing of it is written then. The game keeps only where
  // the pointer is, so a move right after a move before the same tick replaces it.
  bool Add(const TRecordEvent& event);
  // Back to an earlier length (a mark taken with Length), dropping the events after it.
  void TruncateTo(std::size_t length, uint32_t count, uint32_t tick, int32_t x, int32_t y);
  std::size_t Length() const { return length_; }
  uint32_t Count() const { return count_; }
  uint32_t LastTick() const { return tick_; }
  int32_t PointerX() const { return x_; }
  int32_t PointerY() const { return y_; }
  std::span<const uint8_t> Bytes() const { return buffer_.first(length_); }

 private:
  std::span<uint8_t> buffer_;
  std::size_t length_ = 0;
  uint32_t count_ = 0;
  uint32_t tick_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  // the last event was a move: where it began, and the pointer and tick before it
  bool lastWasMove_ = false;
  std::size_t moveStart_ = 0;
  uint32_t moveTick_ = 0;
  int32_t moveX_ = 0;
  int32_t moveY_ = 0;
};

// Room the header, the close and the checksum take at most around the events.
inline constexpr std::size_t RecordFrameBytes = 96;
// Writes the whole record into out; returns its length, 0 when out is too small.
std::size_t WriteRecord(const TRecordHeader& header, const TRecordClose& close,
                        std::span<const uint8_t> events, uint32_t eventCount,
                        std::span<uint8_t> out);
// The same into a new vector (tests, tools).
std::vector<uint8_t> EncodeRecord(const TRecordHeader& header, const TRecordClose& close,
                                  std::span<const TRecordEvent> events);

// ---------------------------------------------------------------------------------------------
// READING

enum class TRecordProblem {
  None,
  Foreign,      // not a record at all (no magic)
  Unsupported,  // another format version or rules version
  TooLarge,     // above MaxRecordBytes
  Truncated,    // ends before its parts do
  Checksum,     // the bytes were changed or damaged
  BadValue,     // a field out of its range, or events that break the order
};

struct TRecordError {
  TRecordProblem Problem = TRecordProblem::None;
  std::string What;  // what is wrong, in words; empty when nothing is
  bool Ok() const { return Problem == TRecordProblem::None; }
};

struct TDecodedRecord {
  TRecordHeader Header;
  TRecordClose Close;
  std::vector<uint8_t> Events;  // the event stream, read with TEventReader
  uint32_t EventCount = 0;
};

// Never throws on bad bytes; on an error out is left in an unspecified state.
TRecordError DecodeRecord(std::span<const uint8_t> bytes, TDecodedRecord& out);

// Walks a decoded (or freshly written) event stream; allocates nothing.
class TEventReader {
 public:
  TEventReader(std::span<const uint8_t> events, uint32_t count, const TRecordHeader& header)
      : bytes_(events), left_(count), x_(header.MouseX), y_(header.MouseY) {}
  // False at the end, or at a damaged event (then Damaged() is set).
  bool Next(TRecordEvent& event);
  // The tick of the next event without reading it; false at the end.
  bool PeekTick(uint32_t& tick) const;
  bool Damaged() const { return damaged_; }
  std::size_t Offset() const { return at_; }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
  uint32_t left_ = 0;
  uint32_t tick_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  bool damaged_ = false;
};

std::vector<TRecordEvent> ReadAllEvents(const TDecodedRecord& record);

const char* RecordEndName(TRecordEnd end);
