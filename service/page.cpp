// The tables page of page.h: plain HTML, no script.
#include "service/page.h"
#include "service/api.h"
#include "io/cp437.h"
#include "service/rules.h"
#include "service/store.h"

namespace {

const char* const BoardNames[] = {"Mini", "Standard", "Jumbo"};

void AddTable(std::string& html, Database& db, int board, int colours, const std::string& daily,
              const std::string& gameUrl) {
  html += "<section><h3>" + std::string(BoardNames[board - 1]) + ", " + std::to_string(colours) + " colours</h3>";
  const auto table = ReadTable(db, board, colours, daily, int(NameLength));
  if (table.empty()) {
    html += "<p>No entry yet.</p></section>\n";
    return;
  }
  html += "<table><tr><th>#</th><th>name</th><th>score</th><th>date</th><th>recording</th></tr>\n";
  int place = 0;
  for (const TableEntry& e : table) {
    const std::string url = "/api/runs/" + e.run;
    html += "<tr><td>" + std::to_string(++place) + "</td><td class=name>" + HtmlEscaped(Utf8FromCp437(e.name)) +
            "</td><td>" + std::to_string(e.score) + "</td><td>" + DayOf(e.submitted) + "</td><td><a href=\"" +
            url + "\">recording</a>";
    if (!gameUrl.empty()) html += " · <a href=\"" + HtmlEscaped(gameUrl) + "#watch=" + url + "\">watch</a>";
    html += "</td></tr>\n";
  }
  html += "</table></section>\n";
}

}  // namespace

std::string HtmlEscaped(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string TablesPage(Database& db, const std::string& today, const std::string& gameUrl) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=en><head><meta charset=utf-8>"
      "<meta name=viewport content=\"width=device-width, initial-scale=1\"><title>KORVALE records</title>"
      "<style>body{font-family:sans-serif;margin:1em auto;max-width:60em;padding:0 1em}"
      "section{display:inline-block;vertical-align:top;margin:0 1.5em 1em 0}"
      "td,th{padding:0 .5em;text-align:right}td.name{text-align:left;white-space:pre}</style></head><body>\n"
      "<h1>KORVALE records</h1>\n<p>Every entry was replayed and verified by this service before it was ranked: "
      "a genuine play of a deal that the service issued, submitted no sooner than its waits say it lasted.";
  if (!gameUrl.empty()) html += " <a href=\"" + HtmlEscaped(gameUrl) + "\">Play</a>.";
  html += "</p>\n";
  for (const std::string& daily : {today, std::string()}) {
    html += daily.empty() ? "<h2>All time</h2>\n" : "<h2>Daily deal, " + daily + "</h2>\n";
    for (int board = MinBoard; board <= MaxBoard; ++board)
      for (int colours = MinColours; colours <= MaxColours; ++colours) AddTable(html, db, board, colours, daily, gameUrl);
  }
  return html + "</body></html>\n";
}
