// localStorage through the page's script: called by the web version's storage on every load and
// save. A private window or a browser setting may refuse to read; a full storage refuses to write.
#include "platform/web/browser_shelf.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, PageStorageGet, (const char* key, char* out, int capacity, char* cause,
                            int causeCapacity), {
  try {
    const value = localStorage.getItem(UTF8ToString(key));
    if (value === null) return -1;
    stringToUTF8(value, out, capacity);
    return lengthBytesUTF8(value);
  } catch (e) {
    stringToUTF8(String(e), cause, causeCapacity);
    return -2;
  }
});
EM_JS(int, PageStorageSet, (const char* key, const char* value, char* cause, int causeCapacity), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    stringToUTF8(String(e), cause, causeCapacity);
    return 0;
  }
});
// clang-format on

int TBrowserShelf::Get(const char* key, std::span<char> out, std::span<char> cause) {
  return PageStorageGet(key, out.data(), static_cast<int>(out.size()), cause.data(),
                        static_cast<int>(cause.size()));
}

bool TBrowserShelf::Set(const char* key, const char* text, std::span<char> cause) {
  return PageStorageSet(key, text, cause.data(), static_cast<int>(cause.size())) != 0;
}
