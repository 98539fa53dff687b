// The web game's language: ?lang= first, then the browser's languages by their language part,
// else English.
#include <gtest/gtest.h>

#include "app/web/page_language.h"
#include "engine/ui/language.h"

namespace {

// Per the cases: an ?lang= with a catalog wins and "xx" falls through. The browser list is read
// left to right, each tag by its part before the hyphen, ignoring case and skipping empty entries,
// until a tag with a catalog is found.
TEST(PageLanguage, AskedThenPreferredThenEnglish) {
  struct TCase {
    const char* Asked;
    const char* Preferred;
    const char* Expected;
  };
  const TCase cases[] = {
      {"", "", "en"},
      {"", "de-DE,en-US,en", "de"},
      {"", "FR-ca", "fr"},
      {"", "ja,zh-CN,es-419", "es"},
      {"", "ja,zh-CN", "en"},
      {"fr", "de-DE", "fr"},
      {"ES", "de-DE", "es"},
      {"xx", "de-DE", "de"},
      {"", ",,de", "de"},
      {"", "averyveryverylongtag-de,de", "de"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.Asked << "\" \"" << c.Preferred << '"');
    const int catalog = PageLanguage(c.Asked, c.Preferred);
    // The result indexes Catalogs, so it must be non-negative before the cast.
    ASSERT_GE(catalog, 0);
    EXPECT_EQ(Catalogs[static_cast<size_t>(catalog)].Code, c.Expected);
  }
}

}  // namespace
