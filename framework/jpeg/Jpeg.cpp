#include "framework/jpeg/Jpeg.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

namespace Jpeg
{

namespace
{

// libjpeg reports errors through a callback that must not return; it jumps
// back to the call that started the work. Code between setjmp and the jump
// holds no object with a destructor.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings are silent, except image data that ends early, at the end of the
// stream or at a marker: the rest of such an image would be made up (a few
// bytes could stand for a picture of any size), so it counts as a failure.
void OnMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER))
        OnError(cinfo);
}

// Progressive streams may hold thousands of tiny scans that each cost a pass
// over the whole image; real encoders use a handful.
void OnProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > 500)
        OnError(cinfo);
}

void InitErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
}

bool ParamsAcceptable(const jpeg_decompress_struct& cinfo)
{
    if (cinfo.num_components != 1 && cinfo.num_components != 3)
        return false;
    if (cinfo.image_width == 0 || cinfo.image_height == 0)
        return false;
    return static_cast<long long>(cinfo.image_width) * cinfo.image_height <= kMaxPixels;
}

} // namespace

bool ReadParams(const void* data, size_t size, Params& params)
{
    if (data == nullptr || size < 4 || size > 0xFFFFFFFFu)
        return false;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = &err.pub;
    InitErrors(err);
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    params.width = static_cast<int>(cinfo.image_width);
    params.height = static_cast<int>(cinfo.image_height);
    params.channels = cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool ReadRows(const void* data, size_t size, size_t maxWorkBytes, const std::function<bool(int, const BYTE*)>& onRow,
              bool* pWorkShort)
{
    if (data == nullptr || size < 4 || size > 0xFFFFFFFFu || !onRow)
        return false;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnProgress;
    cinfo.err = &err.pub;
    InitErrors(err);
    if (setjmp(err.jump))
    {
        if (pWorkShort != nullptr && err.pub.msg_code == JERR_NO_BACKING_STORE)
            *pWorkShort = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    // Image-sized buffers beyond this are asked of a backing store, which
    // this build does not have: the decoder stops with an error.
    cinfo.mem->max_memory_to_use = static_cast<long>(std::min<size_t>(maxWorkBytes, LONG_MAX));
    jpeg_mem_src(&cinfo, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!ParamsAcceptable(cinfo))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    // Freed with the decoder, also when an error jumps out.
    JSAMPARRAY row =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, cinfo.output_width * 3, 1);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        const int y = static_cast<int>(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1 || !onRow(y, row[0]))
        {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool WriteImage(const BYTE* pixels, int width, int height, int stride, bool topDown, int quality,
                std::vector<BYTE>& out)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || width > 65500 || height > 65500 || stride < width * 3)
        return false;
    jpeg_compress_struct cinfo;
    ErrorManager err;
    unsigned char* buffer = nullptr;
    unsigned long bytes = 0;
    cinfo.err = &err.pub;
    InitErrors(err);
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &bytes);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : (quality > 100 ? 100 : quality), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        size_t r = topDown ? cinfo.next_scanline : static_cast<size_t>(height) - 1 - cinfo.next_scanline;
        // libjpeg takes non-const rows but only reads them.
        JSAMPROW row = const_cast<BYTE*>(pixels) + r * static_cast<size_t>(stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::unique_ptr<unsigned char, decltype(&std::free)> hold(buffer, &std::free);
    out.assign(buffer, buffer + bytes);
    return true;
}

} // namespace Jpeg
