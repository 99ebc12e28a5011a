/*
 * Gives a nonzero code that came without a message the text of ErrorText.
 */
#include "album/leadexception.h"

#include "imaging/error.h"

CLeadException::CLeadException(int code, std::string message)
    : code_(code), message_(std::move(message)) {
    if (message_.empty() && code_ != 0) message_ = kovanta::imaging::ErrorText(code_);
}
