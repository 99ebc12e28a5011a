// CLeadException: the error of a failed imaging call in the album model (a cell's load or
// rotation), and of an album file that cannot be loaded. It carries the imaging result code
// (see imaging/error.h) and, where one applies, the message to show. Thrown by value.
#pragma once

#include <exception>
#include <string>

class CLeadException : public std::exception {
public:
    explicit CLeadException(int code = 0, std::string message = {});

    int GetErrorCode() const { return code_; }
    const std::string& GetMessage() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int code_;
    std::string message_;
};
