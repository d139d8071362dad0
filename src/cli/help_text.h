// The text of `hexia-split --help`, in English and in Chinese. Both are made
// from one table, so that they always name the same options, variables,
// formal checks and exit codes; only the explanations differ.
#pragma once

#include <string>

namespace hexia {

enum class HelpLanguage { English, Chinese };

std::string HelpText(HelpLanguage language);

} // namespace hexia
