// The bilingual texts. Written here in UTF-8 and turned into code page 437
// once, on first use.
#include "shell/messages.h"
#include "io/cp437.h"
#include "settings/settings.h"
#include <array>

namespace {

struct Pair { const char* pt; const char* en; };

constexpr Pair Catalogue[MsgCount] = {
    {"NOVO DOMINO", "NEW DOMINO"},
    {"DOMINOS", "DOMINOES"},
    {"PONTOS", "SCORE"},
    {"ENCAIXES", "FITS"},
    {"Jogadas:", "Played:"},
    {"Passadas:", "Passed:"},
    {"Restam:", "Left:"},
    {"Multas:", "Fines:"},
    {"Reversos:", "Mirrored:"},
    {"Sem:", "No:"},
    {"Simples:", "Single:"},
    {"Duplos:", "Double:"},
    {"Triplos:", "Triple:"},
    {"Korvales:", "Korvale:"},
    {"Geral:", "Global:"},
    {"Rodada:", "Match:"},
    {"Gira", "Turn"},
    {"JOGADA", "PLAY"},
    {"Coluna:", "Column:"},
    {"Linha: ", "Row: "},
    {"RECORDES", "RECORDS"},
    {"P     R      ", "P      M     "},
    {" asso  everso", " ass    irror"},
    {"F2 Paleta    F9 Pausa    F10 Menu", "F2 Palette   F9 Pause   F10 Menu"},
    {"Multado em        pontos", "Fined in          points"},
    {"Tabuleiro ", "Board: "},
    {"Dominós de ", "Dominoes: "},
    {"O milenar jogo dos magiares", "The millennial magyar game"},
    {"Menu Principal", "Main Menu"},
    {"Instruçoes", "Help"},
    {"Configura", "Configure"},
    {"Recordes", "Gallery"},
    {"Jogo", "Start"},
    {"In English", "Em português"},
    {"Desativa mouse", "Mouse off"},
    {"Termina", "Quit"},
    {"Galeria dos Grandes Mestres", "Great Masters Gallery"},
    {"Nome             Pontos    Kor   Pass       Data", "Name             Points    Kor   Pass       Date"},
    {"Jogo interrompido", "Game paused"},
    {"Aperte qualquer tecla", "Press any key"},
    {"Casa ocupada", "Occupied cell"},
    {"Peça incompatível", "No Fit"},
    {"Jogo encerrado", "Game over"},
    {"KORVALE - erro ao inicializar gráfico: ", "KORVALE - graph initialization error: "},
    {"Tecle o número da opçao para trocar", "Press the number to change option"},
    {"Clique a opçao para trocar", "Click the option to change"},
    {"Tabuleiro", "Board"},
    {"Dominós", "Dominoes"},
    {"Paleta", "Palette"},
    {"Som", "Sound"},
    {"Salva", "Save"},
    {"INSTRUÇOES", "HELP"},
    {"KORVALE.CPT", "KORVALEI.CPT"},
    {"Arquivo de instruçoes nao disponível", "Help file not available"},
    {"Passo", "Pass"},
    {"Reverso", "Mirror"},
    {"Paleta", "Palette"},
    {"Pausa", "Pause"},
    {"Clique o mouse", "Press button"},
    {"Anterior", "Last page"},
    {"Próxima", "Next page"},
    {"Desfazer usado: sem recordes", "Undo used: no records"},
};

constexpr Pair OnOff[2] = {{"Nao", "Off"}, {"Sim", "On"}};
constexpr Pair BoardSizes[3] = {{"Mini", "Mini"}, {"Normal", "Standard"}, {"Jumbo", "Jumbo"}};
constexpr Pair ColourCounts[3] = {{"4 cores", "4 colors"}, {"5 cores", "5 colors"}, {"6 cores", "6 colors"}};
constexpr Pair Palettes[PaletteCount] = {{"Magiar", "Magyar"},     {"Ezsterhazy", "Ezsterhazy"}, {"Danúbio", "Danube"},
                              {"Zingara", "Gipsy"},     {"Budapest", "Budapest"},     {"Habsburg", "Hapsburg"},
                              {"Malev", "Malev"},       {"Hungria", "Hungary"}};

// Every pair above in code page 437, [language][index], made once.
template <size_t N>
struct Converted {
  std::array<std::string, N> text[2];
  explicit Converted(const Pair (&pairs)[N]) {
    for (size_t i = 0; i < N; i++) {
      text[0][i] = Cp437FromUtf8(pairs[i].pt);
      text[1][i] = Cp437FromUtf8(pairs[i].en);
    }
  }
};

int LanguageIndex() { return Settings.Language == 0 ? 0 : 1; }

template <size_t N>
const std::string& Lookup(const Converted<N>& table, int index) {
  static const std::string none;
  if (index < 0 || index >= static_cast<int>(N)) return none;
  return table.text[LanguageIndex()][index];
}

}  // namespace

const std::string HelpKeyLegend = Cp437FromUtf8("{PgUp} Anterior   {PgDn} Próxima   {Enter} Menu");

const std::string& Text(Msg message) {
  static const Converted<MsgCount> table(Catalogue);
  return Lookup(table, message);
}

const std::string& OnOffName(int soundOn) {
  static const Converted<2> table(OnOff);
  return Lookup(table, soundOn != 0 ? 1 : 0);
}

const std::string& BoardSizeName(int boardSize) {
  static const Converted<3> table(BoardSizes);
  return Lookup(table, boardSize - 1);
}

const std::string& ColourCountName(int level) {
  static const Converted<3> table(ColourCounts);
  return Lookup(table, level - 1);
}

const std::string& PaletteName(int palette) {
  static const Converted<PaletteCount> table(Palettes);
  return Lookup(table, palette - 1);
}

char GroupSeparator() { return LanguageIndex() == 0 ? '.' : ','; }
