// The unit a precompiled header is made from; the header itself comes in with -include.
