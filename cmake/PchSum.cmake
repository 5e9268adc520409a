# cmake -DPCH=<file> -P PchSum.cmake
# Writes <file>.sum, the checksum ccache hashes instead of the (very large) precompiled header
# itself (ccache's pch_external_checksum).
file(MD5 ${PCH} sum)
file(WRITE ${PCH}.sum "${sum}\n")
