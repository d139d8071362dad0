// The log lines about the books' Word files.
#pragma once

#include <string>
#include <string_view>

namespace hexia {

// After a document's book lines: how many books were also written as Word files.
inline std::string WordBooksWrittenText(int count) {
    return "√√√√同时输出各书的Word文件：共" + std::to_string(count) + "个\r\n";
}

// A book whose Word file was not written, with the reason: "！！！！" + the
// book's name + WordBookNotWrittenText + reason + "！".
inline constexpr std::string_view WordBookNotWrittenText = "的Word文件未写出：";

inline constexpr std::string_view WordBookStartNotFoundText = "在Word文档中找不到该书的起始位置";
inline constexpr std::string_view WordBookStartsMidParagraphText =
    "该书首页始于一个段落的中间（由文字排版分页所致），无法在Word文档中切分";
inline constexpr std::string_view WordBookEndNotFoundText =
    "在Word文档中找不到下一书的起始位置，无法确定该书的结尾";
inline constexpr std::string_view WordBookPagesApartText =
    "该书的页在PDF中不相连或与别的书交错，不是Word文档中连续的一段";
inline constexpr std::string_view WordBookWriteFailedText = "文件写入失败";

// The Word source could not be read as a DOCX package at all.
inline constexpr std::string_view WordDocumentUnreadableText =
    "！！！！Word文档无法读取（可能已损坏），各书的Word文件未写出！\r\n";

// The office could not save a .doc, .rtf or .wps source as .docx.
inline constexpr std::string_view WordDocumentNotSavedText =
    "！！！！office未能将文档另存为.docx，各书的Word文件未写出！\r\n";

// The line for one book that was not written.
inline std::string WordBookNotWrittenLine(std::string_view bookName, std::string_view reason) {
    return "！！！！" + std::string(bookName) + std::string(WordBookNotWrittenText) + std::string(reason) +
           "！\r\n";
}

} // namespace hexia
