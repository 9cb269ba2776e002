/*
 * The draft item editor: TfrmItemEdit set up with the draft spec.
 */
#include "TfrmTempItemEdit.h"

TfrmTempItemEdit::TfrmTempItemEdit(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : TfrmItemEdit(ItemEditorSpec::draft(), ctx, prompter, parent) {}
