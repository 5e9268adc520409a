# cmake -DPCH=<file> -DKEY=<text> -DHEADERS=<a;b;...> -P PchSum.cmake
# Writes <file>.sum, which ccache hashes instead of the (very large) precompiled header itself
# (ccache's pch_external_checksum). The sum is made from what the header is built from (the
# headers listed in cmake/pch, the compiler and its flags), not from its bytes: those hold the
# checkout's paths, and checkouts in other folders should share the cache.
set(text "${KEY}")
foreach(header IN LISTS HEADERS)
    file(READ ${header} content)
    string(APPEND text "\n${content}")
endforeach()
string(MD5 sum "${text}")
file(WRITE ${PCH}.sum "${sum}\n")
