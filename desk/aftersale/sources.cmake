# After-sale windows: templates, replies and messages to buyers, invoices, disputes, notes, offers, e-mail.
target_sources(sorvane_desk PRIVATE
    aftersale/AfterSaleRouter.cpp aftersale/AfterSaleRouter.h
    aftersale/Code39.cpp aftersale/Code39.h
    aftersale/LabelRunner.cpp aftersale/LabelRunner.h
    aftersale/LinkLabel.cpp aftersale/LinkLabel.h
    aftersale/OrderDocument.cpp aftersale/OrderDocument.h
    aftersale/OtherCall.cpp aftersale/OtherCall.h
    aftersale/TemplatePicker.cpp aftersale/TemplatePicker.h
    aftersale/TfrmBestOfferCounterPrice.cpp aftersale/TfrmBestOfferCounterPrice.h
    aftersale/TfrmEditOrderInfo.cpp aftersale/TfrmEditOrderInfo.h
    aftersale/TfrmMessagesTemplate.cpp aftersale/TfrmMessagesTemplate.h
    aftersale/TfrmPrintExportData.cpp aftersale/TfrmPrintExportData.h
    aftersale/TfrmReplyMessage.cpp aftersale/TfrmReplyMessage.h
    aftersale/TfrmSecondChanceOffer.cpp aftersale/TfrmSecondChanceOffer.h
    aftersale/TfrmSendDispute.cpp aftersale/TfrmSendDispute.h
    aftersale/TfrmSendInvoice.cpp aftersale/TfrmSendInvoice.h
    aftersale/TfrmSendRecMail.cpp aftersale/TfrmSendRecMail.h
    aftersale/TfrmSetupEmailAccount.cpp aftersale/TfrmSetupEmailAccount.h
    aftersale/TfrmWriteComment.cpp aftersale/TfrmWriteComment.h
    aftersale/TfrmWriteMail.cpp aftersale/TfrmWriteMail.h
    aftersale/TfrmWriteMessage.cpp aftersale/TfrmWriteMessage.h
    aftersale/TfrmWritePUBADEMAIL.cpp aftersale/TfrmWritePUBADEMAIL.h
)
# Printing and the barcodes of labels.
find_package(Qt6 6.4 REQUIRED COMPONENTS PrintSupport)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET GLOBAL zxing)
target_link_libraries(sorvane_desk PUBLIC Qt6::PrintSupport PRIVATE PkgConfig::ZXING)
