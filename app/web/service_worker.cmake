# Run by the web build after every change of the players' bundle: copies the page's service
# worker beside the bundle with the hash of the bundle's files as its version, so a new build is
# a new worker with its own cache.
#   cmake -DSOURCE=sw.js -DSITE=site -P service_worker.cmake
set(bundle index.html page.js tarvolin.js tarvolin.wasm tarvolin.data favicon.svg
  manifest.webmanifest icon-128.png icon-256.png)
set(hashes "")
foreach(name ${bundle})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SOURCE} worker)
string(REPLACE "const BundleVersion = 'unbuilt';" "const BundleVersion = '${version}';"
  worker "${worker}")
file(WRITE ${SITE}/sw.js.new "${worker}")
# an unchanged worker keeps its date, so nothing downstream builds again
file(COPY_FILE ${SITE}/sw.js.new ${SITE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sw.js.new)
