// The adjustment panel's arithmetic, without windows: the eight values its pages show, how a
// page's value becomes the document's stored value, the gamma slider's scale, the reading and
// clamping of what is typed into a spin box, and the page values that the document's value
// list stands for (the pages are brought back to it after every change of the document).
#pragma once

#include <string>
#include <vector>

#include "editor/editorimage.h"

namespace kovanta::editor {

// The controls of the pages, by the value they set.
struct AdjustControl {
    int valueType;    // kValueGamma .. kValueSharpen
    int minimum;      // the page value's range
    int maximum;
    int storedScale;  // stored value = page value x this (gamma: the page value is x 100)
};
// The control of a value type; null for an unknown type.
const AdjustControl* FindAdjustControl(int valueType);

// Gamma: the slider runs -100..200; 0 is gamma 1.
double SliderToGamma(int position);
int GammaToSlider(double gamma);
// floor(g x 1000 + 0.5) / 1000.
double RoundGamma(double gamma);
// Above 100 (or not a number) 100, below 0.01 0.01, then rounded to three decimals.
double ClampGamma(double gamma);
// The spin arrows: up adds 0.5 from 1 on, else 0.01; down takes 0.5 above 1, else 0.01.
double StepGamma(double gamma, bool up);
// The gamma edit's text: empty reads as 1; otherwise strtod, clamped and rounded.
double ReadGammaText(const std::string& text);
std::string GammaText(double gamma);  // "%.2f"
// The stored gamma value: truncate(gamma x 100).
int GammaToStored(double gamma);

// An integer edit's text: empty reads as 0, otherwise strtol in base 10; then clamped to
// [minimum, maximum].
int ReadIntText(const std::string& text, int minimum, int maximum);

// The values the three pages show.
struct PageValues {
    int brightness = 0;
    int contrast = 0;
    double gamma = 1.0;
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
    int blur = 0;
    int sharpen = 0;
    bool operator==(const PageValues&) const = default;
};
// The pages' values for a value list: neutral, then each entry in order (a later entry of the
// same type wins), the stored value divided back to the page's scale.
PageValues PageValuesFor(const std::vector<AdjustValue>& values);

}  // namespace kovanta::editor
