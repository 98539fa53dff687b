// The language of the web game: chosen once when the page starts the game, from the page's
// ?lang= and the browser's navigator.languages.
#pragma once

#include <string_view>

// The catalog (FindLanguage) of the first shipped language among asked (?lang=, may be empty)
// and then preferred (navigator.languages joined by commas: "fr-CA,en-US,en"); a tag counts by
// its language part, in any case. English when none of them is shipped.
int PageLanguage(std::string_view asked, std::string_view preferred);
