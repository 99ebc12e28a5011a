// The one source of the targets that hold a precompiled header for the rest of the build: the
// header is compiled for this file and reused by every target that names the holder.
