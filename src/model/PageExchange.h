#pragma once
// The exchange of a setup page's values with its document, by the page's
// dialog id.
class CJyDocument;
class SetupPage;

// Toolbar id of a page without a toolbar.
inline constexpr unsigned kNoToolbar = 0xFFFFFFFFu;

// Control id of every page's "Apply" button.
inline constexpr int IDC_APPLY = 6;

// Refresh: the document copies the project's values into the page.
void FillPageFromDocument(CJyDocument* doc, SetupPage& page);
// Apply: the document stores the page's values. False when there is no
// document to take them.
bool ApplyPageToDocument(CJyDocument* doc, SetupPage& page);
