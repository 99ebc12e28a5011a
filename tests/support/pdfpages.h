// The pages of a PDF file as images, rasterised by pdftoppm at a given resolution.
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace kovanta::test {

// Empty when the file cannot be rasterised.
std::vector<QImage> RasterisePdf(const std::string& path, int dpi);

}  // namespace kovanta::test
