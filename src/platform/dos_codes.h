// The result codes of DOS calls and run-time errors by name, with the text each one shows, and
// DosResult, the answer of every operation that can fail with one of them. The disk error box
// and the run-time error line show DosErrorText.
//
// How a code is named and returned:
// - A new code gets its name in DosCode and its row of kDosErrorTexts here, before anything
//   answers it; code is never written as a number ("return kDiskWriteError;", not "return 101;":
//   DosResult takes a DosCode, so a bare number does not compile).
// - An operation that can fail answers a DosResult: kDosOk (or DosResult{}) for success, else
//   the code. The caller tests it plainly (`if (result.Failed()) return result;`, `if
//   (result == kFileNotFound)`) and shows it by its Text().
// - DosResult is [[nodiscard]]: a result nobody looks at is a compile error. Where ignoring one
//   is right (closing a file only read, a clean-up after an earlier failure that is what counts),
//   it is ignored visibly, `static_cast<void>(file.Close());`, with a comment saying why.
#pragma once

#include <iosfwd>
#include <string>

namespace kivrel {

// Unscoped, so a code still reads as its number where DOS wants one (the run-time error line).
enum DosCode : int {
    kDosOk = 0,
    kInvalidFunction = 1,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kInvalidAccessCode = 12,
    kInvalidDrive = 15,
    // A file moved to another drive, which DOS cannot do.
    kNotSameDevice = 17,
    kNoMoreFiles = 18,
    // DOS's "file exists": a new file's name is taken.
    kFileExists = 80,
    kReadFault = 30,
    // DOS's sharing violation: another program keeps the file locked.
    kSharingViolation = 32,
    kDiskReadError = 100,
    kDiskWriteError = 101,
    kFileNotAssigned = 102,
    kFileNotOpen = 103,
    kFileNotOpenForInput = 104,
    kFileNotOpenForOutput = 105,
    kInvalidNumericFormat = 106,
    kUnknownUnit = 151,
    kPrinterNotReady = 152,
    kUnknownCommand = 153,
    kCrcError = 154,
    kDiskSeekError = 156,
    kSectorNotFound = 158,
    kPrinterOutOfPaper = 159,
    kDeviceWriteFault = 160,
    kDeviceReadFault = 161,
    kHardwareFailure = 162,
    // A name that several host names match, none of them exactly, all differing only in case. DOS
    // has no such case, so the code is the layer's own, above those DOS and the run-time use.
    kAmbiguousName = 170,
    // The run-time error of a failed heap allocation.
    kHeapOverflow = 203,
    // Where a caller's own codes begin (OwnCode).
    kFirstOwnCode = 1000,
};

// A caller's own reason, named where it is used, for stopping an operation that answers
// DosResults (a plan that finds nothing to write stops the update it plans): above every code DOS
// and the run-time use, and never shown to the user. An operation passes a caller's own code
// back unchanged, and keeps none of these for itself.
constexpr DosCode OwnCode(int n) { return static_cast<DosCode>(kFirstOwnCode + n); }

struct DosErrorTextRow {
    DosCode code;
    const char* text;
};

inline constexpr DosErrorTextRow kDosErrorTexts[] = {
    { kInvalidFunction, "Invalid function number" },
    { kFileNotFound, "File not found" },
    { kPathNotFound, "Path not found" },
    { kTooManyOpenFiles, "Too many open files" },
    { kAccessDenied, "File access denied" },
    { kInvalidHandle, "Invalid file handle" },
    { kInvalidAccessCode, "Invalid file access code" },
    { kInvalidDrive, "Invalid drive number" },
    { kSharingViolation, "In use by another program" },
    { kDiskReadError, "Disk read error" },
    { kDiskWriteError, "Disk write error" },
    { kFileNotAssigned, "File not assigned" },
    { kFileNotOpen, "File not open" },
    { kFileNotOpenForInput, "File not open for input" },
    { kFileNotOpenForOutput, "File not open for output" },
    // kNotSameDevice, kFileExists, kReadFault and kInvalidNumericFormat have no row:
    // DosErrorText answers "Unknown".
    { kUnknownUnit, "Unknown unit" },
    { kPrinterNotReady, "Printer not ready" },
    { kUnknownCommand, "Unknown command" },
    { kCrcError, "CRC error in data" },
    { kDiskSeekError, "Disk seek" },
    { kSectorNotFound, "Sector not found" },
    { kPrinterOutOfPaper, "Printer out of paper" },
    { kDeviceWriteFault, "Device write fault" },
    { kDeviceReadFault, "Device read fault" },
    { kHardwareFailure, "Hardware failure" },
    { kAmbiguousName, "Ambiguous file name" },
    { kHeapOverflow, "Heap overflow error" },
};

// The text of a DOS or run-time error code: its row above, "Unknown" for any other code.
std::string DosErrorText(int code);

// What an operation that can fail answers: success, or the DOS code it failed with.
class [[nodiscard]] DosResult {
public:
    constexpr DosResult() = default;
    constexpr DosResult(DosCode code)
        : code_(code)
    {
    }

    constexpr bool Ok() const { return code_ == kDosOk; }
    constexpr bool Failed() const { return code_ != kDosOk; }
    constexpr DosCode Code() const { return code_; }
    std::string Text() const { return DosErrorText(code_); }

    constexpr bool operator==(const DosResult&) const = default;

private:
    DosCode code_ = kDosOk;
};

// "101 Disk write error": how a test's failure message shows a result.
std::ostream& operator<<(std::ostream& out, const DosResult& result);

} // namespace kivrel
