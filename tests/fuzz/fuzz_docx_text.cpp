// The DOCX main-text reader on arbitrary XML: it never crashes, whatever the
// nesting depth, and a failed read leaves no text behind.
//
// An input that starts with the byte 0x01 and three bytes n (big-endian, at
// most 100,000) stands for a document whose body nests the rest of the input
// n content controls deep: deep documents stay cheap to mutate.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "components/office/docx_text_reader.h"

namespace {

constexpr std::size_t MaxDepth = 100000;

std::string Nested(std::size_t depth, std::string_view inner) {
    constexpr std::string_view open = "<w:sdt>";
    constexpr std::string_view close = "</w:sdt>";
    std::string xml = "<w:document><w:body>";
    xml.reserve(xml.size() + depth * (open.size() + close.size()) + inner.size() + 32);
    for (std::size_t i = 0; i < depth; ++i)
        xml += open;
    xml += inner;
    for (std::size_t i = 0; i < depth; ++i)
        xml += close;
    return xml + "</w:body></w:document>";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string xml;
    if (size >= 4 && data[0] == 0x01) {
        const std::size_t depth = std::min<std::size_t>(MaxDepth, data[1] << 16 | data[2] << 8 | data[3]);
        xml = Nested(depth, input.substr(4));
        input = xml;
    }
    std::string text = "stale";
    if (!hexia::office::MainTextFromDocumentXml(input, text) && !text.empty())
        __builtin_trap();
    return 0;
}
