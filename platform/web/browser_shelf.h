// The browser's localStorage as a shelf of text values, for the web version's storage. Web build
// only: the calls reach the page's script.
#pragma once

#include "platform/web/text_storage.h"

class TBrowserShelf : public TTextShelf {
 public:
  int Get(const char* key, std::span<char> out, std::span<char> cause) override;
  bool Set(const char* key, const char* text, std::span<char> cause) override;
};
