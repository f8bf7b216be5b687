// The HTML page of the tables (GET /).
#pragma once
#include "service/database.h"
#include <string>

// Text made safe inside HTML elements and quoted attributes.
std::string HtmlEscaped(const std::string& utf8);

// Today's tables and those of all time, for every board size and colour
// count: each entry's name (shown escaped), score, date and recording, and
// with gameUrl (the web game that the service serves) a link that watches it.
std::string TablesPage(Database& db, const std::string& today, const std::string& gameUrl);
