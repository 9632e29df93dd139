#include "records/Metafiles.h"

#include "store/DataError.h"

#include <QString>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <emf2svg.h>
// libwmf defines short type names (U8, U16, ...) that would clash with other headers, so it
// comes last and its names are withdrawn at once.
#include <libwmf/api.h>
#include <libwmf/svg.h>
#undef U8
#undef U16
#undef U32
#undef S8
#undef S16
#undef S32

namespace hl::records {

namespace {

QString wmfErrorText(wmf_error_t error) {
    switch (error) {
    case wmf_E_InsMem:
        return QStringLiteral("Not enough memory to read the Windows metafile.");
    case wmf_E_BadFile:
        return QStringLiteral("The file is not a Windows metafile.");
    case wmf_E_BadFormat:
        return QStringLiteral("The Windows metafile is damaged.");
    case wmf_E_EOF:
        return QStringLiteral("The Windows metafile ends too early.");
    default:
        return QStringLiteral("The Windows metafile cannot be read.");
    }
}

struct WmfApi {
    wmfAPI* api = nullptr;
    ~WmfApi() {
        if (api)
            wmf_api_destroy(api);
    }
};

} // namespace

QByteArray wmfToSvg(const QByteArray& wmf) {
    WmfApi holder;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    // Nothing is written to the terminal; a fault is told by the error code.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmf_error_t error = wmf_api_create(&holder.api, flags, &options);
    if (error != wmf_E_None)
        throw DataError(wmfErrorText(error));
    wmfAPI* api = holder.api;
    // libwmf reads the buffer in place without changing it.
    QByteArray input = wmf;
    error = wmf_mem_open(api, reinterpret_cast<unsigned char*>(input.data()), input.size());
    if (error != wmf_E_None)
        throw DataError(wmfErrorText(error));
    wmfD_Rect box{};
    error = wmf_scan(api, 0, &box);
    if (error != wmf_E_None)
        throw DataError(wmfErrorText(error));
    unsigned int width = 0;
    unsigned int height = 0;
    error = wmf_display_size(api, &width, &height, 96, 96);
    if (error != wmf_E_None)
        throw DataError(wmfErrorText(error));

    wmf_svg_t* svg = WMF_SVG_GetData(api);
    svg->out = wmf_stream_create(api, nullptr);
    svg->bbox = box;
    svg->width = width;
    svg->height = height;
    error = wmf_play(api, 0, &box);
    char* text = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(api, svg->out, &text, &length);
    // The stream's memory belongs to libwmf, which releases it with the rest of the player.
    QByteArray result = text ? QByteArray(text, static_cast<qsizetype>(length)) : QByteArray();
    if (error != wmf_E_None)
        throw DataError(wmfErrorText(error));
    return result;
}

QByteArray emfToSvg(const QByteArray& emf) {
    // The converter trusts its input, so only a file with the enhanced metafile header gets
    // to it: record type 1 at the start, the signature " EMF" at offset 40.
    const bool header = emf.size() >= 88 && static_cast<unsigned char>(emf[0]) == 1 &&
                        emf[1] == 0 && emf[2] == 0 && emf[3] == 0 &&
                        std::memcmp(emf.constData() + 40, " EMF", 4) == 0;
    if (!header)
        throw DataError(QStringLiteral("The file is not an enhanced metafile."));
    generatorOptions options{};
    options.emfplus = true;
    options.svgDelimiter = true;
    QByteArray input = emf;
    char* text = nullptr;
    size_t length = 0;
    const int ok =
        emf2svg(input.data(), static_cast<size_t>(input.size()), &text, &length, &options);
    QByteArray result = text ? QByteArray(text, static_cast<qsizetype>(length)) : QByteArray();
    std::free(text);
    if (!ok || result.isEmpty())
        throw DataError(QStringLiteral("The enhanced metafile cannot be read."));
    return result;
}

} // namespace hl::records
