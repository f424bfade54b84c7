# cmake -DTEMPLATE=sw.js.in -DOUTPUT=sw.js -DDIR=folder -P service_worker.cmake: writes the service worker
# with the list of the folder's files to cache and a version made of their contents, so that any change
# to the page gives a new cache and a new worker.
file(GLOB files RELATIVE ${DIR} ${DIR}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digest "")
set(list "")
foreach(file ${files})
  file(SHA256 ${DIR}/${file} hash)
  string(APPEND digest "${file}:${hash}\n")
  string(APPEND list "  \"./${file}\",\n")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING ${version} 0 16 TALLIX_CACHE_VERSION)
set(TALLIX_CACHED_FILES "  \"./\",\n${list}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
