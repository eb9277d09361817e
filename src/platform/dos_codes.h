// The result codes of DOS calls and run-time errors by name, with the text each one shows. Every
// DOS operation answers one of these (kDosOk for success); the disk error box and the run-time
// error line show DosErrorText. A new code gets its name and its row of kDosErrorTexts here.
#pragma once

#include <string>

namespace kivrel {

constexpr int kDosOk = 0;
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidAccessCode = 12;
constexpr int kInvalidDrive = 15;
constexpr int kNoMoreFiles = 18;
constexpr int kReadFault = 30;
// DOS's sharing violation: another program keeps the file locked.
constexpr int kSharingViolation = 32;
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kFileNotAssigned = 102;
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForInput = 104;
constexpr int kFileNotOpenForOutput = 105;
constexpr int kInvalidNumericFormat = 106;
constexpr int kUnknownUnit = 151;
constexpr int kPrinterNotReady = 152;
constexpr int kUnknownCommand = 153;
constexpr int kCrcError = 154;
constexpr int kDiskSeekError = 156;
constexpr int kSectorNotFound = 158;
constexpr int kPrinterOutOfPaper = 159;
constexpr int kDeviceWriteFault = 160;
constexpr int kDeviceReadFault = 161;
constexpr int kHardwareFailure = 162;
// A name that several host names match, none of them exactly, all differing only in case. DOS
// has no such case, so the code is the layer's own, above those DOS and the run-time use.
constexpr int kAmbiguousName = 170;
// The run-time error of a failed heap allocation.
constexpr int kHeapOverflow = 203;

struct DosErrorTextRow {
    int code;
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
    // kReadFault and kInvalidNumericFormat have no row: DosErrorText answers "Unknown".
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

} // namespace kivrel
