// Memory storage: tests keep blobs in a map and make each step fail on command.
#include "platform/memory_storage.h"

#include <algorithm>

namespace {

bool Fires(const TMemoryStorage::TFault& fault) {
  return fault.Cause != nullptr;
}

// A fault set for once is spent by firing.
void Spend(TMemoryStorage::TFault& fault) {
  if (fault.Once) fault.Cause = nullptr;
}

// A save step that fails takes the fault's cause; false when the step goes through.
bool SaveStepFails(TMemoryStorage::TFault& fault, TBlobSave& save) {
  if (!Fires(fault)) return false;
  save.Cause = fault.Cause;
  Spend(fault);
  return true;
}

}  // namespace

TBlobLoad TMemoryStorage::Read(const char* name, std::span<unsigned char> buffer, TFault& fault) {
  TBlobLoad load;
  load.Place = name;
  const auto blob = Blobs.find(name);
  if (blob == Blobs.end()) return load;
  const std::size_t size = std::min(buffer.size(), blob->second.size());
  if (Fires(fault)) {
    load.Size = std::min(size, fault.ReadableBytes);
    load.State = load.Size > 0 ? TBlobState::Partial : TBlobState::Unreadable;
    load.Cause = fault.Cause;
    Spend(fault);
  } else {
    load.Size = size;
    load.State = TBlobState::Whole;
  }
  std::copy_n(blob->second.begin(), load.Size, buffer.begin());
  return load;
}

TBlobLoad TMemoryStorage::Load(const char* name, std::span<unsigned char> buffer) {
  return Read(name, buffer, LoadFault);
}

TBlobSave TMemoryStorage::Save(const char* name, std::span<const unsigned char> bytes) {
  TBlobSave save;
  save.Place = name;
  if (SaveStepFails(WriteFault, save)) return save;
  Blobs[name].assign(bytes.begin(), bytes.end());
  ++Saves;
  save.Saved = true;
  return save;
}

TBlobSave TMemoryStorage::Update(const char* name, std::span<unsigned char> buffer,
                                 TBlobUpdate& update) {
  TBlobSave save;
  save.Place = name;
  if (SaveStepFails(LockFault, save)) return save;
  const TBlobLoad latest = Read(name, buffer, ReadFault);
  if (latest.State == TBlobState::Partial || latest.State == TBlobState::Unreadable) {
    save.Cause = latest.Cause;
    return save;
  }
  return Save(name, update.Build(latest, buffer));
}

void TMemoryStorage::RemoveLeftovers(const char* /*name*/) {
  ++LeftoverCalls;
}
