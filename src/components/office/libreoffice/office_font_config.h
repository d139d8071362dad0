// The fontconfig configuration of our office processes. LibreOffice on Linux
// leaves a font that is neither installed nor in our profile's replacement
// table to fontconfig, whose last resort is sans-serif: 方正小标宋简体 or
// 华文中宋 would come out in a sans face. Our configuration is the system's
// (and so the user's) with one rule added in front, and it reaches only our
// office processes, through their environment: the user's own fontconfig
// and LibreOffice settings stay as they are.
#pragma once

#include <string>
#include <vector>

namespace hexia::office {

// A configuration that includes `systemConfig` and, before it, lets text in
// Chinese whose family names no generic face fall back to serif, which for
// Simplified Chinese is Noto Serif CJK SC. Text in other languages is
// matched as before, and so are the families that the system maps to
// metric-compatible ones (Times New Roman, Arial, Calibri and the like).
// With a `facesFolder` ("" for none), the faces in it are added: our own
// Chinese faces with the metrics of the Windows ones (scripts/make-faces).
std::string OfficeFontConfig(const std::string& systemConfig, const std::string& facesFolder = "");

// The folder of our Chinese faces: lib/hexia/faces beside the program's bin
// folder, as the Debian package makes them when it is installed, else the
// one this build wrote. "" when neither holds a face, and on Windows, where
// the Windows faces themselves are installed.
std::string ChineseFacesFolder();

// Writes OfficeFontConfig for this machine's configuration into
// `profileFolder` (unless it is there already) and gives the environment
// entries that make an office process read it. None where the office does
// not use fontconfig (Windows), or when the file could not be written: the
// office then matches fonts as the system does.
std::vector<std::string> OfficeFontEnvironment(const std::string& profileFolder);

} // namespace hexia::office
