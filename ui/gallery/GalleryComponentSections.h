#pragma once

class QVBoxLayout;

// Fill functions of the gallery sections that show the kit's components.
void galleryLayoutSection(QVBoxLayout *body);
void galleryButtonsSection(QVBoxLayout *body);
void galleryMenusSection(QVBoxLayout *body);
void galleryControlsSection(QVBoxLayout *body);
void galleryFieldsSection(QVBoxLayout *body);
void galleryTabsSection(QVBoxLayout *body);
void galleryTableSection(QVBoxLayout *body);
void galleryFeedbackSection(QVBoxLayout *body);
void galleryCardsSection(QVBoxLayout *body);
void galleryContainersSection(QVBoxLayout *body);
void galleryStatusSection(QVBoxLayout *body);
void gallerySettingsSection(QVBoxLayout *body);
void galleryDialogPanelsSection(QVBoxLayout *body);
// A row of controls each drawn as it looks with the keyboard focus.
void galleryFocusSection(QVBoxLayout *body);
