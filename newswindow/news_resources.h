#pragma once
// Names of the news window's pictures in its resources (news.rc).
#define NEWS_BACKGROUND_NAME L"NEWS_BACKGROUND"
#define NEWS_CLOSE_NAME L"NEWS_CLOSE"

namespace news {
inline constexpr wchar_t kBackgroundResource[] = NEWS_BACKGROUND_NAME;
inline constexpr wchar_t kCloseResource[] = NEWS_CLOSE_NAME;
}  // namespace news
