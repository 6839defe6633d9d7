// Gives the shared precompiled test header a target to be built with.
