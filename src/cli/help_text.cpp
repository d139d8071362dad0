#include "cli/help_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "cli/split_command.h"

namespace hexia {

namespace {

struct Bilingual {
    std::string_view english;
    std::string_view chinese;

    std::string_view In(HelpLanguage language) const {
        return language == HelpLanguage::Chinese ? chinese : english;
    }
};

// One row of a list: a name (an option, a variable, a rule, an exit code)
// and what it means. A "\n" in the meaning starts a line under the meaning's
// column.
struct Entry {
    std::string name;
    Bilingual meaning;
};

struct Section {
    Bilingual heading;
    Bilingual lead; // before the rows; may be empty
    std::vector<Entry> entries;
};

constexpr Bilingual Introduction = {
    "Usage: hexia-split FILE...\n"
    "Splits Chinese patent application documents (.doc, .docx, .pdf) into their five books\n"
    "(权利要求书, 说明书, 说明书附图, 说明书摘要, 摘要附图), each written as a PDF into a folder\n"
    "named after its document, beside the first FILE. Word documents are converted to PDF by the office\n"
    "suite: LibreOffice on Linux; Microsoft Word, WPS or LibreOffice on Windows, tried in that order.\n"
    "The log is in Chinese, as in the window.\n",
    "用法：hexia-split 文件…\n"
    "把专利申请文件（.doc、.docx、.pdf）拆成五书（权利要求书、说明书、说明书附图、说明书摘要、\n"
    "摘要附图），每本书存为一个PDF，放进以申请文件命名的文件夹；这些文件夹都建在第一个文件所在的\n"
    "文件夹里。Word文件先由office转为PDF：Linux上用LibreOffice，Windows上依次尝试Microsoft Word、\n"
    "WPS和LibreOffice。\n",
};

std::vector<Section> Sections() {
    return {
        {{"Options:", "选项："},
         {},
         {
             {"--help", {"show this help and exit", "显示本说明后退出"}},
             {"--word",
              {"also write each book of a Word document as a Word file (.docx) beside its PDF",
               "Word文件的各书除PDF外，另在旁边写出同名的Word文件（.docx）"}},
             {"--version", {"show the version and exit", "显示版本号后退出"}},
             {"--",
              {"treat every later argument as a FILE", "其后的参数一律当作文件名（文件名以“-”开头时用）"}},
         }},
        {{"Environment:", "环境变量："},
         {},
         {
             {"HEXIA_OFFICE_TIMEOUT",
              {"seconds one Word document may take in the office suite, all attempts\n"
               "together, before the office is stopped (default 120)",
               "一个Word文件在office里最多可用的秒数，各次尝试合计，超时即停止office\n"
               "（默认120）"}},
             {"HEXIA_HOME",
              {"the folder that holds temp/ and config/ (default: the program's folder;\n"
               "when that cannot be written, ~/.cache/hexia and ~/.config/hexia on Linux,\n"
               "%LOCALAPPDATA%\\hexia on Windows)",
               "存放temp和config文件夹的位置（默认为程序所在的文件夹；该文件夹不能写入时，\n"
               "Linux上为~/.cache/hexia和~/.config/hexia，Windows上为%LOCALAPPDATA%\\hexia）"}},
         }},
        {{"Formal checks:", "形式检查："},
         {"After a document's book lines, one line \"！！！！形式提示：…\" for each defect that would draw "
          "a\n"
          "correction notice at the formal examination; only for a document of which a book was written.\n"
          "They are advice: the exit status stays.\n",
          "一份文件至少写出一本书时，在各书的行之后，每发现一处初审会要求补正的形式缺陷，就写一行\n"
          "“！！！！形式提示：…”。这些只是提示，不影响退出状态。\n"},
         {
             {"F7",
              {"pages not A4 (more than 2 mm off): the office takes application documents on A4 only",
               "页面不是A4（长或宽相差超过2毫米）：申请文件一律用A4纸"}},
             {"F4",
              {"a book name alone in the middle of a page: each book must start on a page of its own",
               "书名单独出现在某页中间：每本书都应另起一页"}},
             {"F1",
              {"an abstract over 300 characters (punctuation counts): the office's limit for the abstract",
               "说明书摘要超过300字（标点计入）：摘要文字不得超过300字"}},
             {"F6",
              {"an abstract drawing of more than one page: it must be a single figure",
               "摘要附图多于一页：摘要附图只能是一幅图"}},
             {"F2",
              {"claim numbers with a gap or a repeat: claims are numbered 1, 2, 3 ... so that each can be "
               "cited",
               "权利要求编号跳号或重号：权利要求应按1、2、3……顺序编号，以便引用"}},
             {"F3",
              {"a claim citing itself or a later claim: a dependent claim may cite only claims before it",
               "权利要求引用了自身或在后的权利要求：从属权利要求只能引用在前的权利要求"}},
             {"F5",
              {"a part of the description missing (技术领域, 背景技术, 发明内容 or 实用新型内容,\n"
               "具体实施方式, and 附图说明 when there are drawings): the rules prescribe each part, and the\n"
               "examiner asks for it",
               "说明书缺少某一部分（技术领域、背景技术、发明内容或实用新型内容、具体实施方式，\n"
               "有附图时还有附图说明）：专利法实施细则规定了这些部分，缺了审查员会要求补上"}},
         }},
        {{"Exit status:", "退出状态："},
         {},
         {
             {std::to_string(ExitSuccess), {"every book found was written", "找到的每一本书都已写出"}},
             {std::to_string(ExitFailure),
              {"no temp folder could be made (nothing is then touched), the office suite could not\n"
               "be started, a Word document could not be converted, a document held no book or a\n"
               "book could not be written",
               "无法建立临时文件夹（此时不动任何文件）、office无法启动、Word文件转换失败、\n"
               "某个文件里找不到任何一本书，或者有书写出失败"}},
             {std::to_string(ExitRefused),
              {"the files are not all application documents (each file that is not is named on\n"
               "standard error with the reason); nothing is processed",
               "所给的文件不全是专利申请文件（标准错误输出逐一列出不是的文件和原因），一个也不处理"}},
             {std::to_string(ExitUsage),
              {"no FILE is given, an option is unknown or a FILE's name holds a line break",
               "没有给出文件、选项无法识别，或者文件名中含有换行符"}},
             // 128 + the signal's number, as a shell reports a process that a signal ended.
             {"130",
              {"stopped by SIGINT (Ctrl-C), after stopping the office and removing the temp files",
               "被Ctrl-C（SIGINT）停止；office已停止，临时文件已删除"}},
             {"143",
              {"stopped by SIGTERM, after stopping the office and removing the temp files",
               "被SIGTERM停止；office已停止，临时文件已删除"}},
         }},
    };
}

constexpr Bilingual Closing = {
    "使用说明, the guide in Chinese, explains every log line and what to do about it: 使用说明.txt in\n"
    "the Windows zip, /usr/share/doc/hexia/使用说明.md in the Debian package.\n",
    "每一行日志的含义和处理办法见《使用说明》：Windows压缩包里的使用说明.txt，\n"
    "Debian软件包里的/usr/share/doc/hexia/使用说明.md。\n",
};

void AppendEntries(std::string& text, const std::vector<Entry>& entries, HelpLanguage language) {
    std::size_t nameWidth = 0;
    for (const Entry& entry : entries)
        nameWidth = std::max(nameWidth, entry.name.size());
    const std::string indent(2 + nameWidth + 2, ' ');
    for (const Entry& entry : entries) {
        text += "  " + entry.name + std::string(nameWidth - entry.name.size() + 2, ' ');
        const std::string_view meaning = entry.meaning.In(language);
        for (const char c : meaning)
            text += c == '\n' ? "\n" + indent : std::string(1, c);
        text += '\n';
    }
}

} // namespace

std::string HelpText(HelpLanguage language) {
    std::string text(Introduction.In(language));
    for (const Section& section : Sections()) {
        text += "\n";
        text += section.heading.In(language);
        text += "\n";
        text += section.lead.In(language);
        AppendEntries(text, section.entries, language);
    }
    text += "\n";
    text += Closing.In(language);
    return text;
}

} // namespace hexia
