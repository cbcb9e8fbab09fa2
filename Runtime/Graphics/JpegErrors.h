#pragma once
// The JPEG codecs' error record: the library's standard error manager, whose exit routine prints
// the library's message and longjmps to the jump buffer beside it instead of ending the process.
// Only the codec sources include this (it brings in the library's header).

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

static_assert(JPEG_LIB_VERSION == 62, "the codecs are written against the version 62 interface");

struct JpegErrorRecord
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Fills the record's error manager (the standard one, exit routine replaced) and returns it for
// the codec structure's err field. The caller sets the jump buffer before any library call.
jpeg_error_mgr* InstallJpegErrorManager(JpegErrorRecord& record);
