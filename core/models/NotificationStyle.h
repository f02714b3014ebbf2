#pragma once

// How a user notification is shown; stored as its index.
enum class NotificationStyle { toast = 0, banner = 1, modalThenBanner = 2 };
