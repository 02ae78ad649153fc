# Writes SUM: a checksum of the text the test programs' precompiled header
# stands for (the preprocessed header in TEXT), which ccache hashes in place
# of the 100 MB header itself. Both build trees make the header from the same
# text, so their checksums agree and the second tree's test objects come
# from the cache; the compiles' own options are hashed by ccache as ever.
#   cmake -DTEXT=... -DSUM=... -P VlxPchSum.cmake
file(MD5 "${TEXT}" sum)
file(WRITE "${SUM}" "${sum}\n")
