#pragma once
// Rules on project files that the open and new commands apply before any
// document is made: the file-name rule tied to the IR database and the
// document-type string at the start of a file.
#include <string>

// The message that refuses `path` under the IR database in use (1 old,
// 2 new), or an empty string when the file may be opened.
std::string ProjectNameRuleMessage(const std::string& path, int irDatabase);

// The longest document-type string a project file can begin with; anything
// longer is no project of ours and is not read further.
constexpr size_t kMaxDocumentTypeLength = 64;

// Reads the length-prefixed type string at the start of the file. False with
// `error` set when the file cannot be read, is empty or is cut short; true
// with an empty `type` when the prefix announces more than the bound allows.
// `refused` (when given) tells a file that was refused before a byte was
// read (not a file, or not the user's to read): `error` then says why, and
// says all there is to say.
bool ReadDocumentType(const std::string& path, std::string& type, std::string& error, bool* refused = nullptr);

// Early multi-zone projects carry the type of the QRV-66.
std::string NormalizeDocumentType(const std::string& type);
