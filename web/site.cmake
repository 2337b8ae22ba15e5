# Completes the site folder after the page's program is linked: index.html and sw.js from
# their templates with the build's content hash, the manifest and the SVG icon (the PNG icons
# have a target of their own). Nothing else.
file(SHA256 ${SITE}/cubimora.wasm wasm_hash)
file(SHA256 ${SITE}/cubimora.js js_hash)
file(SHA256 ${SITE}/cubimora.data data_hash)
string(SHA256 both "${wasm_hash}${js_hash}${data_hash}")
string(SUBSTRING ${both} 0 12 SITE_VERSION)
configure_file(${SRC}/web/index.html.in ${SITE}/index.html @ONLY)
configure_file(${SRC}/web/sw.js.in ${SITE}/sw.js @ONLY)
configure_file(${SRC}/web/manifest.webmanifest ${SITE}/manifest.webmanifest COPYONLY)
configure_file(${SRC}/data/cubimora.svg ${SITE}/icon.svg COPYONLY)
