#pragma once

#include <QString>

// Puts a text field into its loading state: a small spinner whose tooltip is
// the description ("Generating address...").
struct LoadingDetails {
    bool enabled = false;
    QString description;
};
