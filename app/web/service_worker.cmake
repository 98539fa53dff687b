# Run by the web build after every change of the players' bundle: names the bundle's files after
# their contents, writes the page, its script, the manifest and the service worker with those
# names into the site, and clears the names of earlier builds from it.
#   cmake -DSTAGE=players -DSITE=site -P service_worker.cmake
# STAGE holds the players' bundle under its plain names (index.html, page.js, sw.js,
# tarvolin.js ...). A named file is base.<hash>.ext, the hash being the first HashDigits hex
# digits of the SHA-256 of its bytes: a name always means the same bytes, so hosts and browsers
# may keep such a file for ever. index.html, manifest.webmanifest and sw.js keep their names,
# which browsers must find, and name the others; the worker's version is a hash of them all, so a
# new build is a new worker with its own cache.
cmake_minimum_required(VERSION 3.21)
if(NOT STAGE OR NOT SITE)
  message(FATAL_ERROR "usage: cmake -DSTAGE=DIR -DSITE=DIR -P service_worker.cmake")
endif()
# relative folders are taken from the current one
cmake_path(ABSOLUTE_PATH STAGE NORMALIZE)
cmake_path(ABSOLUTE_PATH SITE NORMALIZE)
set(HashDigits 16)
string(REPEAT "[0-9a-f]" ${HashDigits} HashPattern)

# A file is written only when its bytes change, so nothing downstream builds again.
function(write_if_different path content)
  file(WRITE ${path}.new "${content}")
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.new)
endfunction()

# Puts `file` (a path) into the site under `name` with its hash; sets `var` to the new name and
# adds it to the build's named files.
set(named_files "")
function(place_named file name var)
  file(SHA256 ${file} hash)
  string(SUBSTRING ${hash} 0 ${HashDigits} hash)
  string(REGEX REPLACE "^([^.]+)\\.(.+)$" "\\1.${hash}.\\2" named ${name})
  file(COPY_FILE ${file} ${SITE}/${named} ONLY_IF_DIFFERENT)
  set(${var} ${named} PARENT_SCOPE)
  set(named_files ${named_files} ${named} PARENT_SCOPE)
endfunction()

# Replaces `from` in the variable `var`; a page that no longer holds `from` fails the build,
# rather than a site that names a file it does not have.
function(replace_in var from to what)
  string(FIND "${${var}}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "service_worker.cmake: ${what} holds no ${from}")
  endif()
  string(REPLACE "${from}" "${to}" replaced "${${var}}")
  set(${var} "${replaced}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${SITE})

# the game and the pictures first: the page's script and the page name them
foreach(name tarvolin.js tarvolin.wasm tarvolin.data favicon.svg icon-128.png icon-256.png)
  place_named(${STAGE}/${name} ${name} named)
  set(named_${name} ${named})
endforeach()

file(READ ${STAGE}/page.js page_script)
replace_in(page_script "const BundleNames = {};"
  "const BundleNames = { 'tarvolin.js': '${named_tarvolin.js}', \
'tarvolin.wasm': '${named_tarvolin.wasm}', 'tarvolin.data': '${named_tarvolin.data}' };"
  page.js)
write_if_different(${SITE}/page.js.named "${page_script}")
place_named(${SITE}/page.js.named page.js named_page.js)
file(REMOVE ${SITE}/page.js.named)

file(READ ${STAGE}/index.html page)
foreach(name page.js favicon.svg icon-256.png)
  replace_in(page "\"${name}\"" "\"${named_${name}}\"" index.html)
endforeach()
write_if_different(${SITE}/index.html "${page}")

file(READ ${STAGE}/manifest.webmanifest manifest)
foreach(name icon-128.png icon-256.png)
  replace_in(manifest "\"${name}\"" "\"${named_${name}}\"" manifest.webmanifest)
endforeach()
write_if_different(${SITE}/manifest.webmanifest "${manifest}")

# The worker: the build's version and every file a second visit needs, the page under both the
# folder's address and its own name.
list(SORT named_files)
set(files "'./', 'index.html', 'manifest.webmanifest'")
foreach(named ${named_files})
  string(APPEND files ", '${named}'")
endforeach()
string(SHA256 version "${page}${manifest}${files}")
string(SUBSTRING ${version} 0 ${HashDigits} version)
file(READ ${STAGE}/sw.js worker)
replace_in(worker "const BundleVersion = 'unbuilt';" "const BundleVersion = '${version}';" sw.js)
string(REGEX MATCH "const BundleFiles = \\[[^;]*\\];" plain_files "${worker}")
if(NOT plain_files)
  message(FATAL_ERROR "service_worker.cmake: sw.js holds no list of BundleFiles")
endif()
replace_in(worker "${plain_files}" "const BundleFiles = [${files}];" sw.js)
write_if_different(${SITE}/sw.js "${worker}")

# the named files of earlier builds go, and the plain names a site had before its files were
# named; the test page's bundle keeps its plain names
file(REMOVE ${SITE}/page.js ${SITE}/tarvolin.js ${SITE}/tarvolin.wasm ${SITE}/tarvolin.data
  ${SITE}/favicon.svg ${SITE}/icon-128.png ${SITE}/icon-256.png)
file(GLOB site_files RELATIVE ${SITE} ${SITE}/*)
foreach(name ${site_files})
  if(name MATCHES "\\.${HashPattern}\\.[a-z]+$" AND NOT name IN_LIST named_files)
    file(REMOVE ${SITE}/${name})
  endif()
endforeach()
