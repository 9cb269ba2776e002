/*
 * Runs the item editor with the live spec from ItemEditorSpec.
 */
#include "TfrmEBayItemEdit.h"

TfrmEBayItemEdit::TfrmEBayItemEdit(AppContext &ctx, Prompter &prompter, QWidget *parent)
    : TfrmItemEdit(ItemEditorSpec::live(), ctx, prompter, parent) {}
