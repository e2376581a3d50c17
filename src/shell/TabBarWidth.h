#pragma once
// The width of the project tab bar, always 150..500 pixels, kept in
// "Settings\Main" "BarWidth".
constexpr int kTabBarMinWidth = 150;
constexpr int kTabBarMaxWidth = 500;
constexpr int kSplitterWidth = 6;

inline int ClampBarWidth(int w) { return w < kTabBarMinWidth ? kTabBarMinWidth : w > kTabBarMaxWidth ? kTabBarMaxWidth : w; }
int ReadBarWidth();
void WriteBarWidth(int width);
