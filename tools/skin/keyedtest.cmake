# Draws a description with a keyed bitmap, an icon file and a cursor file and checks the bytes:
# the keyed disc's corner pixel is the key and its centre is not; the icon file lists two 32-bit
# images, 16 and 32 pixels, each stored as PNG; the cursor file one image with its hot spot.
include(${CMAKE_CURRENT_LIST_DIR}/runtool.cmake)
# Rows are bottom-up, 8 pixels of 3 bytes (blue, green, red) each from offset 54.
file(READ ${OUT}/keyed.bmp corner OFFSET 54 LIMIT 3 HEX)
if(NOT corner STREQUAL "ff00ff")
    message(FATAL_ERROR "the corner of the keyed picture is ${corner}, not the key")
endif()
file(READ ${OUT}/keyed.bmp centre OFFSET 138 LIMIT 3 HEX)  # row 3 from the bottom, pixel 4
if(centre STREQUAL "ff00ff" OR centre STREQUAL "ffffff")
    message(FATAL_ERROR "the centre of the keyed picture is ${centre}")
endif()
# Expects the LENGTH bytes at OFFSET of FILE, as lower-case hexadecimal.
function(expect_bytes file offset length expected what)
    file(READ ${file} bytes OFFSET ${offset} LIMIT ${length} HEX)
    if(NOT bytes STREQUAL expected)
        message(FATAL_ERROR "${what}: ${bytes}, not ${expected}")
    endif()
endfunction()
expect_bytes(${OUT}/two.ico 0 6 "000001000200" "icon directory head")
expect_bytes(${OUT}/two.ico 6 8 "1010000001002000" "first image: 16 x 16, 32 bits")
expect_bytes(${OUT}/two.ico 18 4 "26000000" "first image's offset")
expect_bytes(${OUT}/two.ico 22 8 "2020000001002000" "second image: 32 x 32, 32 bits")
expect_bytes(${OUT}/two.ico 38 4 "89504e47" "first image's PNG signature")
expect_bytes(${OUT}/one.cur 0 6 "000002000100" "cursor directory head")
expect_bytes(${OUT}/one.cur 6 8 "1010000003000500" "cursor image: 16 x 16, hot spot 3, 5")
expect_bytes(${OUT}/one.cur 22 4 "89504e47" "cursor image's PNG signature")
