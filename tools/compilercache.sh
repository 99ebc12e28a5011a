# Sourced by ./run and ./test: when the machine has a compiler cache, `compiler_cache` holds the
# CMake arguments that put it in front of the compilers, so that a second build of the same
# sources (a fresh clone in the same place) takes its objects from the cache. The sloppiness
# lets precompiled headers and freshly checked-out files be cached.
compiler_cache=()
if command -v ccache >/dev/null; then
    compiler_cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
