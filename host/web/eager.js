//# allFunctionsCalledOnLoad
// The line above, first in korvale.js, has the browser compile the whole
// script on its own threads while it downloads, instead of each function on
// the page's thread at its first call: most of them run before the game's
// first frame.
