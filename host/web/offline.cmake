# Writes the page's service worker into DIR from TEMPLATE: the files it keeps
# for offline use, and a version that is the digest of their content, so
# that every build with other content replaces the cache.
#   cmake -DDIR=... -DTEMPLATE=... -P offline.cmake
file(GLOB icons RELATIVE ${DIR} ${DIR}/icons/*.png)
list(SORT icons)
set(files korvale.html korvale.js korvale.wasm korvale.data korvale.webmanifest NOTICE dygraph.min.js ${icons})
set(digests "")
set(quoted "")
foreach(name ${files})
  file(SHA256 ${DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 VERSION "${digests}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
list(JOIN quoted ", " FILES)
# Shipped without its comments and indentation.
file(READ ${TEMPLATE} worker)
string(REGEX REPLACE "\n *//[^\n]*" "" worker "\n${worker}")
string(REGEX REPLACE "\n +" "\n" worker "${worker}")
string(REGEX REPLACE "^\n" "" worker "${worker}")
file(CONFIGURE OUTPUT ${DIR}/sw.js CONTENT "${worker}" @ONLY)
