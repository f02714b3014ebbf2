#pragma once

#include "app/pages/ridovuvi/VelmoraTableModel.h"

#include <QWidget>

class RidovuviViewModel;
class VeskCard;
class VeskSkeletonizer;
class VeskTable;
class VeskTextField;

// The My Assets and All Assets cards: a title, a 240 px search field bound to
// the shared search, and the table under a skeleton until the registry has
// been fetched once. A row tap opens the details of that row.
class VelmoraAssetsCard : public QWidget {
    Q_OBJECT
public:
    VelmoraAssetsCard(VelmoraTableModel::Kind kind, RidovuviViewModel &model, QWidget *parent = nullptr);

    // Writes the model's values in; the list shown is computed by the caller
    // once per render.
    void refresh(const VelmoraRows &rows);

    VeskTextField *search() const { return search_; }
    VeskTable *table() const { return table_; }
    VelmoraTableModel *rows() const { return rows_; }
    VeskSkeletonizer *skeleton() const { return skeleton_; }

private:
    RidovuviViewModel &model_;
    VeskTextField *search_;
    VelmoraTableModel *rows_;
    VeskTable *table_;
    VeskSkeletonizer *skeleton_;
};
