# Draws a description with a bitmap of its own and checks what lands in the folder: the atlas
# and its index, and the strip bitmap 8 x 4 pixels (3 + 5 wide, as tall as its tallest element).
include(${CMAKE_CURRENT_LIST_DIR}/runtool.cmake)
foreach(name atlas.bmp skin.dat strip.bmp)
    if(NOT EXISTS ${OUT}/${name})
        message(FATAL_ERROR "missing ${name}")
    endif()
endforeach()
file(READ ${OUT}/strip.bmp header LIMIT 26 HEX)
# Width 8 and height 4 as little-endian 32-bit numbers at offsets 18 and 22.
string(SUBSTRING ${header} 36 16 size)
if(NOT size STREQUAL "0800000004000000")
    message(FATAL_ERROR "strip.bmp is not 8 x 4: ${size}")
endif()
file(SIZE ${OUT}/skin.dat index_size)
if(NOT index_size EQUAL 220)  # the header and one element
    message(FATAL_ERROR "skin.dat holds ${index_size} bytes")
endif()
