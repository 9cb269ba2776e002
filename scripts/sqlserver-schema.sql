IF OBJECT_ID('sor_schema_version') IS NULL CREATE TABLE sor_schema_version (version INT NOT NULL)
GO
CREATE TABLE sor_tab_temp_items (LocalNo INT IDENTITY(1,1) PRIMARY KEY, AutoPay NVARCHAR(255), BuyerResponsibleForShipping NVARCHAR(255), BuyItNowPrice NVARCHAR(255), NowPrice NVARCHAR(255), Currency99 NVARCHAR(255), CategoryBasedAttributesPrefill NVARCHAR(255), CategoryMappingAllowed NVARCHAR(255), Country NVARCHAR(255), Description NVARCHAR(MAX), DispatchTimeMax NVARCHAR(255), ExternalProductID NVARCHAR(255), ExternalProductID_ReturnSearchResultOnDuplicates NVARCHAR(255), ExternalProductID_Type NVARCHAR(255), ExternalProductID_Value NVARCHAR(255), GetItFast NVARCHAR(255), GiftIcon NVARCHAR(255), BestOfferDetails_BestOfferEnabled NVARCHAR(255), ListingDetails_MinimumBestOfferPrice NVARCHAR(255), ListingDetails_BestOfferAutoAcceptPrice NVARCHAR(255), ConditionID NVARCHAR(255), ListingDuration NVARCHAR(255), ListingType NVARCHAR(255), ListingSubtype2 NVARCHAR(255), Location NVARCHAR(255), LotSize NVARCHAR(255), PaymentDetails_DaysToFullPayment NVARCHAR(255), PaymentDetails_HoursToDeposit NVARCHAR(255), PaymentMethods NVARCHAR(255), PictureDetails_GalleryDuration NVARCHAR(255), PictureDetails_GalleryType NVARCHAR(255), PictureDetails_GalleryURL NVARCHAR(255), PictureDetails_PhotoDisplay NVARCHAR(255), PictureDetails_PictureURL NVARCHAR(255), PictureDetails_PictureURL1 NVARCHAR(255), PictureDetails_PictureURL2 NVARCHAR(255), PictureDetails_PictureURL3 NVARCHAR(255), PictureDetails_PictureURL4 NVARCHAR(255), PictureDetails_PictureURL5 NVARCHAR(255), PictureDetails_PictureURL6 NVARCHAR(255), PictureDetails_PictureURL7 NVARCHAR(255), PostalCode NVARCHAR(255), PrimaryCategory_CategoryID NVARCHAR(255), PrivateListing NVARCHAR(255), PrivateNotes NVARCHAR(255), ProductListingDetails_IncludePrefilledItemInformation NVARCHAR(255), ProductListingDetails_IncludeStockPhotoURL NVARCHAR(255), ProductListingDetails_ProductID NVARCHAR(255), ProductListingDetails_ProductReferenceID NVARCHAR(255), ProductListingDetails_UseStockPhotoURLAsGallery NVARCHAR(255), Quantity NVARCHAR(255), ReservePrice NVARCHAR(255), SecondaryCategory_CategoryID NVARCHAR(255), Site NVARCHAR(255), SKU NVARCHAR(255), StartPrice NVARCHAR(255), SubTitle NVARCHAR(255), Title NVARCHAR(255), BuyerRequirementDetails_ShipToRegistrationCountry NVARCHAR(255), ItemSpecifics_No INT, Shipping_ID INT, ReturnPolicy_ID INT, MenuID INT, IsTemplate NVARCHAR(255), checked INT)
GO
CREATE INDEX ix_temp_items_1 ON sor_tab_temp_items (MenuID)
GO
CREATE TABLE sor_tab_items (LocalNo INT IDENTITY(1,1) PRIMARY KEY, AutoPay NVARCHAR(255), BuyerResponsibleForShipping NVARCHAR(255), BuyItNowPrice NVARCHAR(255), NowPrice NVARCHAR(255), Currency99 NVARCHAR(255), CategoryBasedAttributesPrefill NVARCHAR(255), CategoryMappingAllowed NVARCHAR(255), Country NVARCHAR(255), Description NVARCHAR(MAX), DispatchTimeMax NVARCHAR(255), ExternalProductID NVARCHAR(255), ExternalProductID_ReturnSearchResultOnDuplicates NVARCHAR(255), ExternalProductID_Type NVARCHAR(255), ExternalProductID_Value NVARCHAR(255), GetItFast NVARCHAR(255), GiftIcon NVARCHAR(255), HitCounter NVARCHAR(255), BestOfferDetails_BestOfferEnabled NVARCHAR(255), ListingDetails_MinimumBestOfferPrice NVARCHAR(255), ListingDetails_BestOfferAutoAcceptPrice NVARCHAR(255), ListingCheckoutRedirectPreference_ProStoresStoreName NVARCHAR(255), ListingCheckoutRedirectPreference_SellerThirdPartyUsername NVARCHAR(255), ListingDesigner_LayoutID NVARCHAR(255), ConditionID NVARCHAR(255), ListingDesigner_OptimalPictureSize NVARCHAR(255), ListingDesigner_ThemeID NVARCHAR(255), ListingDuration NVARCHAR(255), ListingType NVARCHAR(255), ListingSubtype2 NVARCHAR(255), ListingEnhancement1 NVARCHAR(255), ListingEnhancement2 NVARCHAR(255), ListingEnhancement3 NVARCHAR(255), ListingEnhancement4 NVARCHAR(255), ListingEnhancement5 NVARCHAR(255), Location NVARCHAR(255), LotSize NVARCHAR(255), PaymentDetails_DaysToFullPayment NVARCHAR(255), PaymentDetails_HoursToDeposit NVARCHAR(255), PaymentMethods NVARCHAR(255), PictureDetails_GalleryDuration NVARCHAR(255), PictureDetails_GalleryType NVARCHAR(255), PictureDetails_GalleryURL NVARCHAR(255), PictureDetails_PhotoDisplay NVARCHAR(255), PictureDetails_PictureURL NVARCHAR(255), PictureDetails_PictureURL1 NVARCHAR(255), PictureDetails_PictureURL2 NVARCHAR(255), PictureDetails_PictureURL3 NVARCHAR(255), PictureDetails_PictureURL4 NVARCHAR(255), PictureDetails_PictureURL5 NVARCHAR(255), PictureDetails_PictureURL6 NVARCHAR(255), PictureDetails_PictureURL7 NVARCHAR(255), PostalCode NVARCHAR(255), PrimaryCategory_CategoryID NVARCHAR(255), PrivateListing NVARCHAR(255), PrivateNotes NVARCHAR(255), ProductListingDetails_IncludePrefilledItemInformation NVARCHAR(255), ProductListingDetails_IncludeStockPhotoURL NVARCHAR(255), ProductListingDetails_ProductID NVARCHAR(255), ProductListingDetails_ProductReferenceID NVARCHAR(255), ProductListingDetails_UseStockPhotoURLAsGallery NVARCHAR(255), Quantity NVARCHAR(255), ReservePrice NVARCHAR(255), SecondaryCategory_CategoryID NVARCHAR(255), SellerContactDetails_CompanyName NVARCHAR(255), SellerContactDetails_County NVARCHAR(255), SellerContactDetails_Phone2AreaOrCityCode NVARCHAR(255), SellerContactDetails_Phone2CountryCode NVARCHAR(255), SellerContactDetails_Phone2LocalNumber NVARCHAR(255), SellerContactDetails_PhoneAreaOrCityCode NVARCHAR(255), SellerContactDetails_PhoneCountryCode NVARCHAR(255), SellerContactDetails_PhoneLocalNumber NVARCHAR(255), SellerContactDetails_Street NVARCHAR(255), SellerContactDetails_Street2 NVARCHAR(255), Site NVARCHAR(255), SKU NVARCHAR(255), SkypeContactOption NVARCHAR(255), SkypeEnabled NVARCHAR(255), SkypeID NVARCHAR(255), StartPrice NVARCHAR(255), Storefront_StoreCategory2ID NVARCHAR(255), Storefront_StoreCategoryID NVARCHAR(255), SubTitle NVARCHAR(255), Title NVARCHAR(255), BuyerRequirementDetails_ShipToRegistrationCountry NVARCHAR(255), ThirdPartyCheckout NVARCHAR(255), ThirdPartyCheckoutIntegration NVARCHAR(255), ItemSpecifics_No INT, Shipping_ID INT, ReturnPolicy_ID INT, account_name NVARCHAR(255), username NVARCHAR(255), templocalno INT, MenuID INT, IsTemplate NVARCHAR(255), eBayItemID NVARCHAR(255), EbayStatus INT, ScheduleTime NVARCHAR(255), StartTime NVARCHAR(255), EndTime NVARCHAR(255), TimeLeft NVARCHAR(255), ViewItemURL NVARCHAR(255), HitCount NVARCHAR(255), BidCount NVARCHAR(255), QuantitySold NVARCHAR(255), PayFee NVARCHAR(255), command_name NVARCHAR(255), checked INT)
GO
CREATE INDEX ix_items_1 ON sor_tab_items (account_name,EbayStatus,ScheduleTime,QuantitySold,Quantity)
GO
CREATE INDEX ix_items_2 ON sor_tab_items (EbayStatus,ScheduleTime,QuantitySold,Quantity,account_name)
GO
CREATE INDEX ix_items_3 ON sor_tab_items (eBayItemID)
GO
CREATE INDEX ix_items_4 ON sor_tab_items (MenuID)
GO
CREATE INDEX ix_items_5 ON sor_tab_items (SKU)
GO
CREATE TABLE sor_tab_Shipping (Shipping_ID INT IDENTITY(1,1) PRIMARY KEY, site_id INT, SPD_Shipping_RuleName NVARCHAR(255), SPD_ShippingType NVARCHAR(255), SPD_ShippingServiceOptions0_ShippingServicePriority NVARCHAR(255), SPD_ShippingServiceOptions0_ShippingService NVARCHAR(255), SPD_ShippingServiceOptions0_ShippingServiceCost NVARCHAR(255), SPD_ShippingServiceOptions0_ShippingServiceAdditionalCost NVARCHAR(255), SPD_ShippingServiceOptions1_ShippingServicePriority NVARCHAR(255), SPD_ShippingServiceOptions1_ShippingService NVARCHAR(255), SPD_ShippingServiceOptions1_ShippingServiceCost NVARCHAR(255), SPD_ShippingServiceOptions1_ShippingServiceAdditionalCost NVARCHAR(255), SPD_ShippingServiceOptions2_ShippingServicePriority NVARCHAR(255), SPD_ShippingServiceOptions2_ShippingService NVARCHAR(255), SPD_ShippingServiceOptions2_ShippingServiceCost NVARCHAR(255), SPD_ShippingServiceOptions2_ShippingServiceAdditionalCost NVARCHAR(255), SPD_IntShippingServiceOption0_ShippingService NVARCHAR(255), SPD_IntShippingServiceOption0_ShippingServiceCost NVARCHAR(255), SPD_IntShippingServiceOption0_ShippingServiceAdditionalCost NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation NVARCHAR(255), SPD_IntShippingServiceOption0_ShippingServicePriority NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation1 NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation2 NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation3 NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation4 NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation5 NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation6 NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation7 NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation8 NVARCHAR(255), SPD_IntShippingServiceOption0_ShipToLocation9 NVARCHAR(255), SPD_IntShippingServiceOption1_ShippingService NVARCHAR(255), SPD_IntShippingServiceOption1_ShippingServiceCost NVARCHAR(255), SPD_IntShippingServiceOption1_ShippingServiceAdditionalCost NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation NVARCHAR(255), SPD_IntShippingServiceOption1_ShippingServicePriority NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation1 NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation2 NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation3 NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation4 NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation5 NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation6 NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation7 NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation8 NVARCHAR(255), SPD_IntShippingServiceOption1_ShipToLocation9 NVARCHAR(255), SPD_IntShippingServiceOption2_ShippingService NVARCHAR(255), SPD_IntShippingServiceOption2_ShippingServiceCost NVARCHAR(255), SPD_IntShippingServiceOption2_ShippingServiceAdditionalCost NVARCHAR(255), SPD_IntShippingServiceOption2_ShippingServicePriority NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation1 NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation2 NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation3 NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation4 NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation5 NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation6 NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation7 NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation8 NVARCHAR(255), SPD_IntShippingServiceOption2_ShipToLocation9 NVARCHAR(255), SPD_ExcludeShipToLocation1 NVARCHAR(255), SPD_ExcludeShipToLocation2 NVARCHAR(255), SPD_ExcludeShipToLocation3 NVARCHAR(255), SPD_ExcludeShipToLocation4 NVARCHAR(255), SPD_ExcludeShipToLocation5 NVARCHAR(255), SPD_ExcludeShipToLocation6 NVARCHAR(255), SPD_ExcludeShipToLocation7 NVARCHAR(255), SPD_ExcludeShipToLocation8 NVARCHAR(255), SPD_ExcludeShipToLocation9 NVARCHAR(255), SPD_ExcludeShipToLocation10 NVARCHAR(255))
GO
CREATE INDEX ix_Shipping_1 ON sor_tab_Shipping (site_id)
GO
CREATE TABLE sor_tab_ReturnPolicy (ReturnPolicy_ID INT IDENTITY(1,1) PRIMARY KEY, ReturnPolicy_ReturnsAcceptedOption NVARCHAR(255), ReturnPolicy_RefundOption NVARCHAR(255), ReturnPolicy_ReturnsWithinOption NVARCHAR(255), ReturnPolicy_Description NVARCHAR(MAX), ReturnPolicy_ShippingCostPaidByOption NVARCHAR(255), ReturnPolicy_WarrantyDurationOption NVARCHAR(255), ReturnPolicy_WarrantyOfferedOption NVARCHAR(255), ReturnPolicy_WarrantyTypeOption NVARCHAR(255))
GO
CREATE TABLE sor_tab_ItemSpecifics (ItemSpecifics_No INT IDENTITY(1,1) PRIMARY KEY, ItemSpecifics_NameValueList0_Name NVARCHAR(255), ItemSpecifics_NameValueList0_Value1 NVARCHAR(255), ItemSpecifics_NameValueList0_Value2 NVARCHAR(255), ItemSpecifics_NameValueList0_Value3 NVARCHAR(255), ItemSpecifics_NameValueList0_Value4 NVARCHAR(255), ItemSpecifics_NameValueList0_Value5 NVARCHAR(255), ItemSpecifics_NameValueList1_Name NVARCHAR(255), ItemSpecifics_NameValueList1_Value1 NVARCHAR(255), ItemSpecifics_NameValueList1_Value2 NVARCHAR(255), ItemSpecifics_NameValueList1_Value3 NVARCHAR(255), ItemSpecifics_NameValueList1_Value4 NVARCHAR(255), ItemSpecifics_NameValueList1_Value5 NVARCHAR(255), ItemSpecifics_NameValueList2_Name NVARCHAR(255), ItemSpecifics_NameValueList2_Value1 NVARCHAR(255), ItemSpecifics_NameValueList2_Value2 NVARCHAR(255), ItemSpecifics_NameValueList2_Value3 NVARCHAR(255), ItemSpecifics_NameValueList2_Value4 NVARCHAR(255), ItemSpecifics_NameValueList2_Value5 NVARCHAR(255), ItemSpecifics_NameValueList3_Name NVARCHAR(255), ItemSpecifics_NameValueList3_Value1 NVARCHAR(255), ItemSpecifics_NameValueList3_Value2 NVARCHAR(255), ItemSpecifics_NameValueList3_Value3 NVARCHAR(255), ItemSpecifics_NameValueList3_Value4 NVARCHAR(255), ItemSpecifics_NameValueList3_Value5 NVARCHAR(255), ItemSpecifics_NameValueList4_Name NVARCHAR(255), ItemSpecifics_NameValueList4_Value1 NVARCHAR(255), ItemSpecifics_NameValueList4_Value2 NVARCHAR(255), ItemSpecifics_NameValueList4_Value3 NVARCHAR(255), ItemSpecifics_NameValueList4_Value4 NVARCHAR(255), ItemSpecifics_NameValueList4_Value5 NVARCHAR(255), ItemSpecifics_NameValueList5_Name NVARCHAR(255), ItemSpecifics_NameValueList5_Value1 NVARCHAR(255), ItemSpecifics_NameValueList5_Value2 NVARCHAR(255), ItemSpecifics_NameValueList5_Value3 NVARCHAR(255), ItemSpecifics_NameValueList5_Value4 NVARCHAR(255), ItemSpecifics_NameValueList5_Value5 NVARCHAR(255), ItemSpecifics_NameValueList6_Name NVARCHAR(255), ItemSpecifics_NameValueList6_Value1 NVARCHAR(255), ItemSpecifics_NameValueList6_Value2 NVARCHAR(255), ItemSpecifics_NameValueList6_Value3 NVARCHAR(255), ItemSpecifics_NameValueList6_Value4 NVARCHAR(255), ItemSpecifics_NameValueList6_Value5 NVARCHAR(255), ItemSpecifics_NameValueList7_Name NVARCHAR(255), ItemSpecifics_NameValueList7_Value1 NVARCHAR(255), ItemSpecifics_NameValueList7_Value2 NVARCHAR(255), ItemSpecifics_NameValueList7_Value3 NVARCHAR(255), ItemSpecifics_NameValueList7_Value4 NVARCHAR(255), ItemSpecifics_NameValueList7_Value5 NVARCHAR(255), ItemSpecifics_NameValueList8_Name NVARCHAR(255), ItemSpecifics_NameValueList8_Value1 NVARCHAR(255), ItemSpecifics_NameValueList8_Value2 NVARCHAR(255), ItemSpecifics_NameValueList8_Value3 NVARCHAR(255), ItemSpecifics_NameValueList8_Value4 NVARCHAR(255), ItemSpecifics_NameValueList8_Value5 NVARCHAR(255), ItemSpecifics_NameValueList9_Name NVARCHAR(255), ItemSpecifics_NameValueList9_Value1 NVARCHAR(255), ItemSpecifics_NameValueList9_Value2 NVARCHAR(255), ItemSpecifics_NameValueList9_Value3 NVARCHAR(255), ItemSpecifics_NameValueList9_Value4 NVARCHAR(255), ItemSpecifics_NameValueList9_Value5 NVARCHAR(255), ItemSpecifics_NameValueList10_Name NVARCHAR(255), ItemSpecifics_NameValueList10_Value1 NVARCHAR(255), ItemSpecifics_NameValueList10_Value2 NVARCHAR(255), ItemSpecifics_NameValueList10_Value3 NVARCHAR(255), ItemSpecifics_NameValueList10_Value4 NVARCHAR(255), ItemSpecifics_NameValueList10_Value5 NVARCHAR(255), ItemSpecifics_NameValueList11_Name NVARCHAR(255), ItemSpecifics_NameValueList11_Value1 NVARCHAR(255), ItemSpecifics_NameValueList11_Value2 NVARCHAR(255), ItemSpecifics_NameValueList11_Value3 NVARCHAR(255), ItemSpecifics_NameValueList11_Value4 NVARCHAR(255), ItemSpecifics_NameValueList11_Value5 NVARCHAR(255), ItemSpecifics_NameValueList12_Name NVARCHAR(255), ItemSpecifics_NameValueList12_Value1 NVARCHAR(255), ItemSpecifics_NameValueList12_Value2 NVARCHAR(255), ItemSpecifics_NameValueList12_Value3 NVARCHAR(255), ItemSpecifics_NameValueList12_Value4 NVARCHAR(255), ItemSpecifics_NameValueList12_Value5 NVARCHAR(255), ItemSpecifics_NameValueList13_Name NVARCHAR(255), ItemSpecifics_NameValueList13_Value1 NVARCHAR(255), ItemSpecifics_NameValueList13_Value2 NVARCHAR(255), ItemSpecifics_NameValueList13_Value3 NVARCHAR(255), ItemSpecifics_NameValueList13_Value4 NVARCHAR(255), ItemSpecifics_NameValueList13_Value5 NVARCHAR(255), ItemSpecifics_NameValueList14_Name NVARCHAR(255), ItemSpecifics_NameValueList14_Value1 NVARCHAR(255), ItemSpecifics_NameValueList14_Value2 NVARCHAR(255), ItemSpecifics_NameValueList14_Value3 NVARCHAR(255), ItemSpecifics_NameValueList14_Value4 NVARCHAR(255), ItemSpecifics_NameValueList14_Value5 NVARCHAR(255), ItemSpecifics_NameValueList15_Name NVARCHAR(255), ItemSpecifics_NameValueList15_Value1 NVARCHAR(255), ItemSpecifics_NameValueList15_Value2 NVARCHAR(255), ItemSpecifics_NameValueList15_Value3 NVARCHAR(255), ItemSpecifics_NameValueList15_Value4 NVARCHAR(255), ItemSpecifics_NameValueList15_Value5 NVARCHAR(255), ItemSpecifics_NameValueList16_Name NVARCHAR(255), ItemSpecifics_NameValueList16_Value1 NVARCHAR(255), ItemSpecifics_NameValueList16_Value2 NVARCHAR(255), ItemSpecifics_NameValueList16_Value3 NVARCHAR(255), ItemSpecifics_NameValueList16_Value4 NVARCHAR(255), ItemSpecifics_NameValueList16_Value5 NVARCHAR(255), ItemSpecifics_NameValueList17_Name NVARCHAR(255), ItemSpecifics_NameValueList17_Value1 NVARCHAR(255), ItemSpecifics_NameValueList17_Value2 NVARCHAR(255), ItemSpecifics_NameValueList17_Value3 NVARCHAR(255), ItemSpecifics_NameValueList17_Value4 NVARCHAR(255), ItemSpecifics_NameValueList17_Value5 NVARCHAR(255), ItemSpecifics_NameValueList18_Name NVARCHAR(255), ItemSpecifics_NameValueList18_Value1 NVARCHAR(255), ItemSpecifics_NameValueList18_Value2 NVARCHAR(255), ItemSpecifics_NameValueList18_Value3 NVARCHAR(255), ItemSpecifics_NameValueList18_Value4 NVARCHAR(255), ItemSpecifics_NameValueList18_Value5 NVARCHAR(255), ItemSpecifics_NameValueList19_Name NVARCHAR(255), ItemSpecifics_NameValueList19_Value1 NVARCHAR(255), ItemSpecifics_NameValueList19_Value2 NVARCHAR(255), ItemSpecifics_NameValueList19_Value3 NVARCHAR(255), ItemSpecifics_NameValueList19_Value4 NVARCHAR(255), ItemSpecifics_NameValueList19_Value5 NVARCHAR(255), ItemSpecifics_NameValueList20_Name NVARCHAR(255), ItemSpecifics_NameValueList20_Value1 NVARCHAR(255), ItemSpecifics_NameValueList20_Value2 NVARCHAR(255), ItemSpecifics_NameValueList20_Value3 NVARCHAR(255), ItemSpecifics_NameValueList20_Value4 NVARCHAR(255), ItemSpecifics_NameValueList20_Value5 NVARCHAR(255))
GO
CREATE TABLE sor_tab_Products (productid NVARCHAR(255), productname NVARCHAR(255), ProdType NVARCHAR(255), price NVARCHAR(255), description NVARCHAR(MAX), weight NVARCHAR(255), TotalInQty INT, SoldQty INT, ShippedQty INT, onSaleQty INT, StockQty INT)
GO
CREATE INDEX ix_Products_1 ON sor_tab_Products (productid)
GO
CREATE INDEX ix_Products_2 ON sor_tab_Products (ProdType)
GO
CREATE TABLE sor_tab_ProdVars (productid NVARCHAR(255), Vars_Variation_SKU NVARCHAR(255), Vars_Variation_StartPrice NVARCHAR(255), Vars_Variation_Quantity NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList1_Name NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList1_Value NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList2_Name NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList2_Value NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList3_Name NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList3_Value NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList4_Name NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList4_Value NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList5_Name NVARCHAR(255), Vars_Variation_VariationSpecifics_NameValueList5_Value NVARCHAR(255), Vars_Pictures_VariationSpecificName NVARCHAR(255), Vars_Pictures_VariationSpecificPictureSet_VariationSpecificValue NVARCHAR(255), Vars_Pictures_VariationSpecificPictureSet_PictureURL NVARCHAR(255), Enabled INT)
GO
CREATE INDEX ix_ProdVars_1 ON sor_tab_ProdVars (productid,Enabled)
GO
CREATE INDEX ix_ProdVars_2 ON sor_tab_ProdVars (Vars_Variation_SKU)
GO
CREATE TABLE sor_tab_GBWEB (GBWEBid INT IDENTITY(1,1) PRIMARY KEY, GBWEBname NVARCHAR(255), GBWEBcode NVARCHAR(MAX))
GO
CREATE TABLE sor_tab_Images (LocalNo INT IDENTITY(1,1) PRIMARY KEY, DiskFilePath NVARCHAR(255), FullFileName NVARCHAR(255), FullURL NVARCHAR(255), filedir NVARCHAR(255))
GO
CREATE INDEX ix_Images_1 ON sor_tab_Images (filedir)
GO
CREATE INDEX ix_Images_2 ON sor_tab_Images (FullURL)
GO
CREATE TABLE sor_tab_site (site NVARCHAR(255), site_id INT, country NVARCHAR(255), Currency99 NVARCHAR(255))
GO
CREATE UNIQUE INDEX ux_site_1 ON sor_tab_site (site)
GO
CREATE INDEX ix_site_1 ON sor_tab_site (site_id)
GO
CREATE TABLE sor_tab_categories (site_id INT, CategoryID NVARCHAR(255), CategoryName NVARCHAR(255), CategoryLevel NVARCHAR(255), CategoryParentID NVARCHAR(255), leaf NVARCHAR(255), AttributeSetID NVARCHAR(255))
GO
CREATE UNIQUE INDEX ux_categories_1 ON sor_tab_categories (site_id,CategoryID)
GO
CREATE INDEX ix_categories_1 ON sor_tab_categories (site_id,CategoryParentID)
GO
CREATE TABLE sor_tab_CategorySpecifics (site_id INT, CategoryID NVARCHAR(255), RecommendationName NVARCHAR(255), RecommendationValue NVARCHAR(255), MaxValues NVARCHAR(255), SelectionMode NVARCHAR(255))
GO
CREATE INDEX ix_CategorySpecifics_1 ON sor_tab_CategorySpecifics (site_id,CategoryID)
GO
CREATE TABLE sor_tab_StoreCategories (site_id INT, CategoryID NVARCHAR(255), CategoryName NVARCHAR(255), ParentID NVARCHAR(255), account_name NVARCHAR(255))
GO
CREATE INDEX ix_StoreCategories_1 ON sor_tab_StoreCategories (site_id,account_name)
GO
CREATE TABLE sor_tab_ShippingProviders (site NVARCHAR(255), ShippingService NVARCHAR(255), ShippingDescription NVARCHAR(255), internalFlag INT)
GO
CREATE INDEX ix_ShippingProviders_1 ON sor_tab_ShippingProviders (site,internalFlag)
GO
CREATE TABLE sor_tab_ShippingToLocation (ToLocation NVARCHAR(255))
GO
CREATE TABLE sor_tab_users (UserName NVARCHAR(255), psw NVARCHAR(255), site_id INT, ListingDuration NVARCHAR(255), DispatchTimeMax NVARCHAR(255), ItemCountry NVARCHAR(255), itemLocation NVARCHAR(255))
GO
CREATE UNIQUE INDEX ux_users_1 ON sor_tab_users (UserName)
GO
CREATE TABLE sor_tab_eBayAccounts (account_name NVARCHAR(255), token NVARCHAR(MAX), PayPalEmailAddress NVARCHAR(255), PayPalAPIUserName NVARCHAR(255), PayPalAPIPassword NVARCHAR(255), PayPalAPISignature NVARCHAR(255))
GO
CREATE UNIQUE INDEX ux_eBayAccounts_1 ON sor_tab_eBayAccounts (account_name)
GO
CREATE TABLE sor_tab_mailAccount (account_name NVARCHAR(255), EmailAccount NVARCHAR(255), psw NVARCHAR(255), pop3 NVARCHAR(255), pop3port NVARCHAR(255), smtp NVARCHAR(255), smtpport NVARCHAR(255))
GO
CREATE TABLE sor_tab_GetSellerTransactions (LocalNo INT IDENTITY(1,1) PRIMARY KEY, AmountPaid NVARCHAR(255), Email NVARCHAR(255), UserID NVARCHAR(255), Name1 NVARCHAR(255), Street1 NVARCHAR(255), Street2 NVARCHAR(255), Street3 NVARCHAR(255), CityName NVARCHAR(255), StateOrProvince NVARCHAR(255), Country NVARCHAR(255), Phone NVARCHAR(255), PostalCode NVARCHAR(255), CreatedDate NVARCHAR(255), ItemID NVARCHAR(255), Title NVARCHAR(255), SKU NVARCHAR(255), ViewItemURL NVARCHAR(255), QuantityPurchased NVARCHAR(255), LotSize NVARCHAR(255), TransactionID NVARCHAR(255), ExternalTransactionID NVARCHAR(255), OrderID NVARCHAR(255), TransactionPrice NVARCHAR(255), PaidTime NVARCHAR(255), FinalValueFee NVARCHAR(255), TransactionSiteID NVARCHAR(255), ShippingService NVARCHAR(255), ShippingServiceCost NVARCHAR(255), BuyerCheckoutMessage NVARCHAR(MAX), VARSKU NVARCHAR(255), OrderLineItemID NVARCHAR(255), salesrecordnum NVARCHAR(255), shippedtime NVARCHAR(255), Status NVARCHAR(255), account_name NVARCHAR(255), CompleteSale NVARCHAR(255), ShipmentTrackingNumber NVARCHAR(255), ShippingCarrierUsed NVARCHAR(255), LeaveFeedback NVARCHAR(255), FeedBackType NVARCHAR(255), CommentType NVARCHAR(255), commentText NVARCHAR(MAX), CommentStatus INT, ppPAYERID NVARCHAR(255), ppSHIPTONAME NVARCHAR(255), ppSHIPTOSTREET NVARCHAR(255), ppSHIPTOSTREET2 NVARCHAR(255), ppSHIPTOCITY NVARCHAR(255), ppSHIPTOSTATE NVARCHAR(255), ppSHIPTOCOUNTRYCODE NVARCHAR(255), ppSHIPTOCOUNTRYNAME NVARCHAR(255), ppSHIPTOZIP NVARCHAR(255), ppNOTE NVARCHAR(MAX))
GO
CREATE UNIQUE INDEX ux_GetSellerTransactions_1 ON sor_tab_GetSellerTransactions (ItemID,TransactionID)
GO
CREATE INDEX ix_GetSellerTransactions_1 ON sor_tab_GetSellerTransactions (account_name,Status,CommentStatus,shippedtime)
GO
CREATE INDEX ix_GetSellerTransactions_2 ON sor_tab_GetSellerTransactions (Status,CommentStatus,shippedtime,account_name)
GO
CREATE INDEX ix_GetSellerTransactions_3 ON sor_tab_GetSellerTransactions (ExternalTransactionID)
GO
CREATE INDEX ix_GetSellerTransactions_4 ON sor_tab_GetSellerTransactions (UserID)
GO
CREATE INDEX ix_GetSellerTransactions_5 ON sor_tab_GetSellerTransactions (OrderID)
GO
CREATE INDEX ix_GetSellerTransactions_6 ON sor_tab_GetSellerTransactions (SKU)
GO
CREATE TABLE sor_tab_GetMemberMessages (LocalNo INT IDENTITY(1,1) PRIMARY KEY, ItemID NVARCHAR(255), Title NVARCHAR(255), MessageType NVARCHAR(255), QuestionType NVARCHAR(255), SenderID NVARCHAR(255), SenderEmail NVARCHAR(255), Subject NVARCHAR(MAX), Body NVARCHAR(MAX), MessageID NVARCHAR(255), MessageStatus NVARCHAR(255), CreationDate NVARCHAR(255), ViewItemURL NVARCHAR(255), account_name NVARCHAR(255))
GO
CREATE UNIQUE INDEX ux_GetMemberMessages_1 ON sor_tab_GetMemberMessages (MessageID)
GO
CREATE INDEX ix_GetMemberMessages_1 ON sor_tab_GetMemberMessages (account_name,MessageStatus)
GO
CREATE INDEX ix_GetMemberMessages_2 ON sor_tab_GetMemberMessages (MessageStatus)
GO
CREATE TABLE sor_tab_ReplyMessages (LocalNo INT IDENTITY(1,1) PRIMARY KEY, ItemID NVARCHAR(255), Title NVARCHAR(255), SenderID NVARCHAR(255), Subject NVARCHAR(MAX), Body NVARCHAR(MAX), MessageID NVARCHAR(255), MessageStatus NVARCHAR(255), CreationDate NVARCHAR(255), account_name NVARCHAR(255), username NVARCHAR(255))
GO
CREATE INDEX ix_ReplyMessages_1 ON sor_tab_ReplyMessages (account_name,MessageStatus)
GO
CREATE INDEX ix_ReplyMessages_2 ON sor_tab_ReplyMessages (MessageStatus)
GO
CREATE INDEX ix_ReplyMessages_3 ON sor_tab_ReplyMessages (SenderID)
GO
CREATE TABLE sor_tab_NewMessages (LocalNo INT IDENTITY(1,1) PRIMARY KEY, ItemID NVARCHAR(255), Title NVARCHAR(255), RecipientID NVARCHAR(255), Subject NVARCHAR(MAX), Body NVARCHAR(MAX), MessageStatus NVARCHAR(255), TransactionID NVARCHAR(255), MessageType NVARCHAR(255), CreationDate NVARCHAR(255), account_name NVARCHAR(255), username NVARCHAR(255))
GO
CREATE INDEX ix_NewMessages_1 ON sor_tab_NewMessages (account_name,MessageStatus)
GO
CREATE INDEX ix_NewMessages_2 ON sor_tab_NewMessages (MessageStatus)
GO
CREATE INDEX ix_NewMessages_3 ON sor_tab_NewMessages (ItemID,TransactionID,MessageType)
GO
CREATE TABLE sor_tab_GetDispute (DisputeID NVARCHAR(255), UserRole NVARCHAR(255), BuyerUserID NVARCHAR(255), DisputeRecordType NVARCHAR(255), DisputeState NVARCHAR(255), DisputeStatus NVARCHAR(255), TransactionID NVARCHAR(255), ItemID NVARCHAR(255), DisputeReason NVARCHAR(255), DisputeExplanation NVARCHAR(MAX), DisputeCreditEligibility NVARCHAR(255), DisputeCreatedTime NVARCHAR(255), DisputeModifiedTime NVARCHAR(255), account_name NVARCHAR(255))
GO
CREATE UNIQUE INDEX ux_GetDispute_1 ON sor_tab_GetDispute (DisputeID)
GO
CREATE INDEX ix_GetDispute_1 ON sor_tab_GetDispute (account_name)
GO
CREATE TABLE sor_tab_GetDispute_Details (DisputeID NVARCHAR(255), MessageID NVARCHAR(255), MessageSource NVARCHAR(255), MessageCreationTime NVARCHAR(255), MessageText NVARCHAR(MAX))
GO
CREATE UNIQUE INDEX ux_GetDispute_Details_1 ON sor_tab_GetDispute_Details (DisputeID,MessageID)
GO
CREATE TABLE sor_tab_GetDispute_Reply (LocalNo INT IDENTITY(1,1) PRIMARY KEY, DisputeID NVARCHAR(255), DisputeActivity NVARCHAR(255), ShipmentTrackNumber NVARCHAR(255), ShippingCarrierUsed NVARCHAR(255), ShippingTime NVARCHAR(255), MessageText NVARCHAR(MAX), Status NVARCHAR(255), account_name NVARCHAR(255))
GO
CREATE INDEX ix_GetDispute_Reply_1 ON sor_tab_GetDispute_Reply (Status)
GO
CREATE TABLE sor_tab_GetBestOffers (LocalNo INT IDENTITY(1,1) PRIMARY KEY, BestOfferID NVARCHAR(255), OfferPrice NVARCHAR(255), OfferQuantity NVARCHAR(255), ExpirationTime NVARCHAR(255), Status NVARCHAR(255), BuyerID NVARCHAR(255), ItemID NVARCHAR(255), BuyItNowPrice NVARCHAR(255), Title NVARCHAR(255), account_name NVARCHAR(255), Action1 NVARCHAR(255), SellerResponse NVARCHAR(MAX))
GO
CREATE UNIQUE INDEX ux_GetBestOffers_1 ON sor_tab_GetBestOffers (BestOfferID)
GO
CREATE INDEX ix_GetBestOffers_1 ON sor_tab_GetBestOffers (account_name,Status)
GO
CREATE INDEX ix_GetBestOffers_2 ON sor_tab_GetBestOffers (Status)
GO
CREATE TABLE sor_tab_GetAddItems (LocalNo INT IDENTITY(1,1) PRIMARY KEY, payname NVARCHAR(255), PayFee NVARCHAR(255), currencyID NVARCHAR(255), account_name NVARCHAR(255), EbayItemID NVARCHAR(255))
GO
CREATE INDEX ix_GetAddItems_1 ON sor_tab_GetAddItems (EbayItemID)
GO
CREATE TABLE sor_tab_CustomersInfo (LocalNo INT IDENTITY(1,1) PRIMARY KEY, UserID NVARCHAR(255), Name1 NVARCHAR(255), Email NVARCHAR(255), Street1 NVARCHAR(255), Street2 NVARCHAR(255), Street3 NVARCHAR(255), CityName NVARCHAR(255), StateOrProvince NVARCHAR(255), Country NVARCHAR(255), Phone NVARCHAR(255), PostalCode NVARCHAR(255), account_name NVARCHAR(255))
GO
CREATE INDEX ix_CustomersInfo_1 ON sor_tab_CustomersInfo (UserID)
GO
CREATE TABLE sor_tab_MessagesTemplate (LocalNo INT IDENTITY(1,1) PRIMARY KEY, tempname NVARCHAR(255), tempsubject NVARCHAR(255), tempbody NVARCHAR(MAX))
GO
CREATE INDEX ix_MessagesTemplate_1 ON sor_tab_MessagesTemplate (tempname)
GO
CREATE TABLE sor_tab_mailOutbox (LocalNo INT IDENTITY(1,1) PRIMARY KEY, account_name NVARCHAR(255), EmailAccount NVARCHAR(255), recipient NVARCHAR(255), subject NVARCHAR(255), body NVARCHAR(MAX), maildate NVARCHAR(255), status NVARCHAR(255))
GO
CREATE INDEX ix_mailOutbox_1 ON sor_tab_mailOutbox (account_name,status)
GO
CREATE INDEX ix_mailOutbox_2 ON sor_tab_mailOutbox (status)
GO
CREATE TABLE sor_tab_TempTransDetail (localno INT, UserID NVARCHAR(255), Name1 NVARCHAR(255), Street1 NVARCHAR(255), Title NVARCHAR(255), SKU NVARCHAR(255), QuantityPurchased NVARCHAR(255), LotSize NVARCHAR(255), TransactionPrice NVARCHAR(255), VARSKU NVARCHAR(255), BuyerCheckoutMessage NVARCHAR(MAX), ppNote NVARCHAR(MAX), CommentText NVARCHAR(MAX), OrderID NVARCHAR(255))
GO
CREATE TABLE sor_tab_AnalizeTemp001 (ItemID NVARCHAR(255), GalleryURL NVARCHAR(255), Title NVARCHAR(255), URL NVARCHAR(MAX), bidcount NVARCHAR(255), hitcount NVARCHAR(255), quantity NVARCHAR(255), quantitysold INT, userid NVARCHAR(255), currentprice NVARCHAR(255))
GO
CREATE TABLE sor_tab_Params (command_name NVARCHAR(255), account_name NVARCHAR(255), Param1 NVARCHAR(255), Param2 NVARCHAR(255))
GO
CREATE UNIQUE INDEX ux_Params_1 ON sor_tab_Params (command_name,account_name)
GO
CREATE TABLE sor_tab_commands (command_id INT IDENTITY(1,1) PRIMARY KEY, command_name NVARCHAR(255), account_name NVARCHAR(255), xml_request NVARCHAR(MAX), command_status INT)
GO
CREATE INDEX ix_commands_1 ON sor_tab_commands (command_name,account_name,command_status)
GO
CREATE TABLE sor_tab_TreeMenu (MenuID INT, MenuName NVARCHAR(255), MenuTag INT, ParentID INT, imageindex INT, menulevel INT, account_name NVARCHAR(255))
GO
CREATE UNIQUE INDEX ux_TreeMenu_1 ON sor_tab_TreeMenu (MenuID)
GO
CREATE INDEX ix_TreeMenu_1 ON sor_tab_TreeMenu (ParentID)
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'US',0,N'US',N'USD')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Canada',2,N'CA',N'CAD')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'UK',3,N'GB',N'GBP')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Australia',15,N'AU',N'AUD')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Austria',16,N'AT',N'EUR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Belgium_French',23,N'BE',N'EUR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'France',71,N'FR',N'EUR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Germany',77,N'DE',N'EUR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'eBayMotors',100,N'US',N'USD')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Italy',101,N'IT',N'EUR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Belgium_Dutch',123,N'BE',N'EUR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Netherlands',146,N'NL',N'EUR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Spain',186,N'ES',N'EUR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Switzerland',193,N'CH',N'CHF')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'HongKong',201,N'HK',N'HKD')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'India',203,N'IN',N'INR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Ireland',205,N'IE',N'EUR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Malaysia',207,N'MY',N'MYR')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'CanadaFrench',210,N'CA',N'CAD')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Philippines',211,N'PH',N'PHP')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Poland',212,N'PL',N'PLN')
GO
INSERT INTO sor_tab_site (site,site_id,country,Currency99) VALUES (N'Singapore',216,N'SG',N'SGD')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (1,N'本地仓库',0,-1,0,1,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (12,N'商品',-3,1,1,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (2,N'等待上传区',0,-1,2,1,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (13,N'商品',1,2,3,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (14,N'定时刊登',101,2,4,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (3,N'eBay商品',0,-1,5,1,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (20,N'活动',200,3,6,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (21,N'未卖出',2,20,7,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (22,N'已卖出',21,20,8,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (23,N'已结束',300,3,9,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (24,N'未卖出',3,23,7,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (25,N'部分卖出',31,23,8,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (26,N'全部卖出',32,23,8,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (27,N'订单管理',0,3,10,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (28,N'未付款',41,27,11,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (29,N'已付款未发货',4,27,12,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (30,N'已发货',42,27,13,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (31,N'异常订单',43,27,14,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (32,N'Best Offers',0,3,15,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (33,N'待处理',241,32,11,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (34,N'已处理',242,32,13,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (4,N'eBay信息',0,-1,16,1,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (40,N'收到的消息',0,4,17,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (41,N'未回复',5,40,11,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (42,N'已回复',51,40,13,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (43,N'回复的消息',0,4,18,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (44,N'未发送',6,43,11,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (45,N'已发送',61,43,13,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (46,N'我发的消息',0,4,18,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (47,N'未发送',33,46,11,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (48,N'已发送',331,46,13,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (5,N'邮件',0,-1,19,1,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (50,N'发件箱',0,5,19,2,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (51,N'未发送',11,50,11,3,N'All')
GO
INSERT INTO sor_tab_TreeMenu (MenuID,MenuName,MenuTag,ParentID,imageindex,menulevel,account_name) VALUES (52,N'已发送',111,50,13,3,N'All')
GO
INSERT INTO sor_tab_users (UserName,psw,site_id,ListingDuration,DispatchTimeMax,ItemCountry,itemLocation) VALUES (N'Admin',N'',0,N'Days_7',N'3',N'CN',N'China')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'Worldwide')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'Americas')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'Europe')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'Asia')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'EuropeanUnion')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'NorthAmerica')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'LatinAmerica')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'MiddleEast')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'Oceania')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'Africa')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'SouthAmerica')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'US')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'CA')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'GB')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'AU')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'DE')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'FR')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'IT')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'ES')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'JP')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'RU')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'BR')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'MX')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'NL')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'BE')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'CH')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'AT')
GO
INSERT INTO sor_tab_ShippingToLocation (ToLocation) VALUES (N'IE')
GO
SET IDENTITY_INSERT sor_tab_Shipping ON
GO
INSERT INTO sor_tab_Shipping (Shipping_ID,site_id,SPD_Shipping_RuleName,SPD_ShippingType) VALUES (1,0,N'默认运费设置',N'Flat')
GO
SET IDENTITY_INSERT sor_tab_Shipping OFF
GO
SET IDENTITY_INSERT sor_tab_ReturnPolicy ON
GO
INSERT INTO sor_tab_ReturnPolicy (ReturnPolicy_ID,ReturnPolicy_ReturnsAcceptedOption,ReturnPolicy_RefundOption,ReturnPolicy_ReturnsWithinOption,ReturnPolicy_ShippingCostPaidByOption) VALUES (1,N'ReturnsAccepted',N'MoneyBack',N'Days_30',N'Buyer')
GO
SET IDENTITY_INSERT sor_tab_ReturnPolicy OFF
GO
SET IDENTITY_INSERT sor_tab_ItemSpecifics ON
GO
INSERT INTO sor_tab_ItemSpecifics (ItemSpecifics_No,ItemSpecifics_NameValueList0_Name) VALUES (1,N'')
GO
SET IDENTITY_INSERT sor_tab_ItemSpecifics OFF
GO
UPDATE sor_tab_Shipping SET SPD_ShippingServiceOptions0_ShippingService='ePacketChina', SPD_ShippingServiceOptions0_ShippingServiceCost='0.00', SPD_ShippingServiceOptions0_ShippingServiceAdditionalCost='0.00', SPD_ShippingServiceOptions0_ShippingServicePriority='1' WHERE Shipping_ID=1 AND (SPD_ShippingServiceOptions0_ShippingService IS NULL OR SPD_ShippingServiceOptions0_ShippingService='') AND (SPD_ShippingServiceOptions1_ShippingService IS NULL OR SPD_ShippingServiceOptions1_ShippingService='') AND (SPD_ShippingServiceOptions2_ShippingService IS NULL OR SPD_ShippingServiceOptions2_ShippingService='')
GO
ALTER TABLE sor_tab_GetBestOffers ADD CounterOfferPrice NVARCHAR(255)
GO
ALTER TABLE sor_tab_ReplyMessages ADD SendClaim NVARCHAR(255)
GO
ALTER TABLE sor_tab_ReplyMessages ADD SendClaimTime NVARCHAR(255)
GO
ALTER TABLE sor_tab_NewMessages ADD SendClaim NVARCHAR(255)
GO
ALTER TABLE sor_tab_NewMessages ADD SendClaimTime NVARCHAR(255)
GO
ALTER TABLE sor_tab_GetDispute_Reply ADD SendClaim NVARCHAR(255)
GO
ALTER TABLE sor_tab_GetDispute_Reply ADD SendClaimTime NVARCHAR(255)
GO
ALTER TABLE sor_tab_mailOutbox ADD SendClaim NVARCHAR(255)
GO
ALTER TABLE sor_tab_mailOutbox ADD SendClaimTime NVARCHAR(255)
GO
ALTER TABLE sor_tab_GetSellerTransactions ADD EubStatus NVARCHAR(255)
GO
ALTER TABLE sor_tab_GetSellerTransactions ADD SendClaim NVARCHAR(255)
GO
ALTER TABLE sor_tab_GetSellerTransactions ADD SendClaimTime NVARCHAR(255)
GO
ALTER TABLE sor_tab_items ADD ListingUUID NVARCHAR(255)
GO
ALTER TABLE sor_tab_items ADD ListClaim NVARCHAR(255)
GO
ALTER TABLE sor_tab_items ADD ListClaimTime NVARCHAR(255)
GO
IF OBJECT_ID('sor_tab_ServiceLock') IS NULL CREATE TABLE sor_tab_ServiceLock (lock_name NVARCHAR(255), owner NVARCHAR(255), heartbeat NVARCHAR(255))
GO
INSERT INTO sor_tab_ServiceLock (lock_name) SELECT 'SorvaneAuto' WHERE NOT EXISTS (SELECT 1 FROM sor_tab_ServiceLock WHERE lock_name='SorvaneAuto')
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name='ix_GetSellerTransactions_list1' AND object_id=OBJECT_ID('sor_tab_GetSellerTransactions')) CREATE INDEX ix_GetSellerTransactions_list1 ON sor_tab_GetSellerTransactions (Status, CommentStatus, LocalNo)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name='ix_GetSellerTransactions_list2' AND object_id=OBJECT_ID('sor_tab_GetSellerTransactions')) CREATE INDEX ix_GetSellerTransactions_list2 ON sor_tab_GetSellerTransactions (account_name, Status, CommentStatus, LocalNo)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name='ix_GetSellerTransactions_list3' AND object_id=OBJECT_ID('sor_tab_GetSellerTransactions')) CREATE INDEX ix_GetSellerTransactions_list3 ON sor_tab_GetSellerTransactions (CommentStatus, LocalNo)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name='ix_items_list1' AND object_id=OBJECT_ID('sor_tab_items')) CREATE INDEX ix_items_list1 ON sor_tab_items (EbayStatus, LocalNo)
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name='ix_items_list2' AND object_id=OBJECT_ID('sor_tab_items')) CREATE INDEX ix_items_list2 ON sor_tab_items (account_name, EbayStatus, LocalNo)
GO
IF OBJECT_ID('tr_temp_items_counts') IS NOT NULL DROP TRIGGER tr_temp_items_counts
GO
IF OBJECT_ID('tr_items_counts') IS NOT NULL DROP TRIGGER tr_items_counts
GO
IF OBJECT_ID('tr_GetSellerTransactions_counts') IS NOT NULL DROP TRIGGER tr_GetSellerTransactions_counts
GO
IF OBJECT_ID('tr_GetBestOffers_counts') IS NOT NULL DROP TRIGGER tr_GetBestOffers_counts
GO
IF OBJECT_ID('tr_GetMemberMessages_counts') IS NOT NULL DROP TRIGGER tr_GetMemberMessages_counts
GO
IF OBJECT_ID('tr_ReplyMessages_counts') IS NOT NULL DROP TRIGGER tr_ReplyMessages_counts
GO
IF OBJECT_ID('tr_NewMessages_counts') IS NOT NULL DROP TRIGGER tr_NewMessages_counts
GO
IF OBJECT_ID('tr_mailOutbox_counts') IS NOT NULL DROP TRIGGER tr_mailOutbox_counts
GO
IF OBJECT_ID('sor_tab_ListCounts') IS NOT NULL DROP TABLE sor_tab_ListCounts
GO
CREATE TABLE sor_tab_ListCounts (account_name NVARCHAR(255) NOT NULL, kind INT NOT NULL, n INT NOT NULL)
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT '', -3, COUNT(*) FROM sor_tab_temp_items WHERE 1=1 HAVING COUNT(*)>0
GO
CREATE TRIGGER tr_temp_items_counts ON sor_tab_temp_items AFTER INSERT, DELETE AS BEGIN SET NOCOUNT ON; INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT account_name, lk_kind, SUM(d) FROM (SELECT '' AS account_name, k.lk_kind, (CASE k.lk_kind WHEN -3 THEN CASE WHEN 1=1 THEN 1 ELSE 0 END END) AS d FROM inserted a CROSS JOIN (SELECT -3 AS lk_kind) k UNION ALL SELECT '' AS account_name, k.lk_kind, -(CASE k.lk_kind WHEN -3 THEN CASE WHEN 1=1 THEN 1 ELSE 0 END END) AS d FROM deleted a CROSS JOIN (SELECT -3 AS lk_kind) k) x WHERE d<>0 GROUP BY account_name, lk_kind HAVING SUM(d)<>0; END
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 1, COUNT(*) FROM sor_tab_items WHERE (EbayStatus is null and (ScheduleTime is null or len(ScheduleTime)<8)) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 101, COUNT(*) FROM sor_tab_items WHERE (EbayStatus is null and len(ScheduleTime)>=8) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 200, COUNT(*) FROM sor_tab_items WHERE (EbayStatus=1) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 2, COUNT(*) FROM sor_tab_items WHERE (EbayStatus=1 and (QuantitySold is null or QuantitySold<='0')) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 21, COUNT(*) FROM sor_tab_items WHERE (EbayStatus=1 and QuantitySold>'0') GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 300, COUNT(*) FROM sor_tab_items WHERE (EbayStatus=0) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 3, COUNT(*) FROM sor_tab_items WHERE (EbayStatus=0 and (QuantitySold is null or QuantitySold<='0')) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 31, COUNT(*) FROM sor_tab_items WHERE (EbayStatus=0 and QuantitySold>'0' and Quantity<>QuantitySold) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 32, COUNT(*) FROM sor_tab_items WHERE (EbayStatus=0 and QuantitySold>'0' and Quantity=QuantitySold) GROUP BY COALESCE(account_name,'')
GO
CREATE TRIGGER tr_items_counts ON sor_tab_items AFTER INSERT, UPDATE, DELETE AS BEGIN SET NOCOUNT ON; INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT account_name, lk_kind, SUM(d) FROM (SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, (CASE k.lk_kind WHEN 1 THEN CASE WHEN (EbayStatus is null and (ScheduleTime is null or len(ScheduleTime)<8)) THEN 1 ELSE 0 END WHEN 101 THEN CASE WHEN (EbayStatus is null and len(ScheduleTime)>=8) THEN 1 ELSE 0 END WHEN 200 THEN CASE WHEN (EbayStatus=1) THEN 1 ELSE 0 END WHEN 2 THEN CASE WHEN (EbayStatus=1 and (QuantitySold is null or QuantitySold<='0')) THEN 1 ELSE 0 END WHEN 21 THEN CASE WHEN (EbayStatus=1 and QuantitySold>'0') THEN 1 ELSE 0 END WHEN 300 THEN CASE WHEN (EbayStatus=0) THEN 1 ELSE 0 END WHEN 3 THEN CASE WHEN (EbayStatus=0 and (QuantitySold is null or QuantitySold<='0')) THEN 1 ELSE 0 END WHEN 31 THEN CASE WHEN (EbayStatus=0 and QuantitySold>'0' and Quantity<>QuantitySold) THEN 1 ELSE 0 END WHEN 32 THEN CASE WHEN (EbayStatus=0 and QuantitySold>'0' and Quantity=QuantitySold) THEN 1 ELSE 0 END END) AS d FROM inserted a CROSS JOIN (SELECT 1 AS lk_kind UNION ALL SELECT 101 UNION ALL SELECT 200 UNION ALL SELECT 2 UNION ALL SELECT 21 UNION ALL SELECT 300 UNION ALL SELECT 3 UNION ALL SELECT 31 UNION ALL SELECT 32) k UNION ALL SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, -(CASE k.lk_kind WHEN 1 THEN CASE WHEN (EbayStatus is null and (ScheduleTime is null or len(ScheduleTime)<8)) THEN 1 ELSE 0 END WHEN 101 THEN CASE WHEN (EbayStatus is null and len(ScheduleTime)>=8) THEN 1 ELSE 0 END WHEN 200 THEN CASE WHEN (EbayStatus=1) THEN 1 ELSE 0 END WHEN 2 THEN CASE WHEN (EbayStatus=1 and (QuantitySold is null or QuantitySold<='0')) THEN 1 ELSE 0 END WHEN 21 THEN CASE WHEN (EbayStatus=1 and QuantitySold>'0') THEN 1 ELSE 0 END WHEN 300 THEN CASE WHEN (EbayStatus=0) THEN 1 ELSE 0 END WHEN 3 THEN CASE WHEN (EbayStatus=0 and (QuantitySold is null or QuantitySold<='0')) THEN 1 ELSE 0 END WHEN 31 THEN CASE WHEN (EbayStatus=0 and QuantitySold>'0' and Quantity<>QuantitySold) THEN 1 ELSE 0 END WHEN 32 THEN CASE WHEN (EbayStatus=0 and QuantitySold>'0' and Quantity=QuantitySold) THEN 1 ELSE 0 END END) AS d FROM deleted a CROSS JOIN (SELECT 1 AS lk_kind UNION ALL SELECT 101 UNION ALL SELECT 200 UNION ALL SELECT 2 UNION ALL SELECT 21 UNION ALL SELECT 300 UNION ALL SELECT 3 UNION ALL SELECT 31 UNION ALL SELECT 32) k) x WHERE d<>0 GROUP BY account_name, lk_kind HAVING SUM(d)<>0; END
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 41, COUNT(*) FROM sor_tab_GetSellerTransactions WHERE status='0' and (CommentStatus is null) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 4, COUNT(*) FROM sor_tab_GetSellerTransactions WHERE status='1' and ((shippedtime is null or len(shippedtime)<5) and CommentStatus is null) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 42, COUNT(*) FROM sor_tab_GetSellerTransactions WHERE status='1' and (len(shippedtime)>=5 and CommentStatus is null) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 43, COUNT(*) FROM sor_tab_GetSellerTransactions WHERE (CommentStatus=1) GROUP BY COALESCE(account_name,'')
GO
CREATE TRIGGER tr_GetSellerTransactions_counts ON sor_tab_GetSellerTransactions AFTER INSERT, UPDATE, DELETE AS BEGIN SET NOCOUNT ON; INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT account_name, lk_kind, SUM(d) FROM (SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, (CASE k.lk_kind WHEN 41 THEN CASE WHEN status='0' and (CommentStatus is null) THEN 1 ELSE 0 END WHEN 4 THEN CASE WHEN status='1' and ((shippedtime is null or len(shippedtime)<5) and CommentStatus is null) THEN 1 ELSE 0 END WHEN 42 THEN CASE WHEN status='1' and (len(shippedtime)>=5 and CommentStatus is null) THEN 1 ELSE 0 END WHEN 43 THEN CASE WHEN (CommentStatus=1) THEN 1 ELSE 0 END END) AS d FROM inserted a CROSS JOIN (SELECT 41 AS lk_kind UNION ALL SELECT 4 UNION ALL SELECT 42 UNION ALL SELECT 43) k UNION ALL SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, -(CASE k.lk_kind WHEN 41 THEN CASE WHEN status='0' and (CommentStatus is null) THEN 1 ELSE 0 END WHEN 4 THEN CASE WHEN status='1' and ((shippedtime is null or len(shippedtime)<5) and CommentStatus is null) THEN 1 ELSE 0 END WHEN 42 THEN CASE WHEN status='1' and (len(shippedtime)>=5 and CommentStatus is null) THEN 1 ELSE 0 END WHEN 43 THEN CASE WHEN (CommentStatus=1) THEN 1 ELSE 0 END END) AS d FROM deleted a CROSS JOIN (SELECT 41 AS lk_kind UNION ALL SELECT 4 UNION ALL SELECT 42 UNION ALL SELECT 43) k) x WHERE d<>0 GROUP BY account_name, lk_kind HAVING SUM(d)<>0; END
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 241, COUNT(*) FROM sor_tab_GetBestOffers WHERE (Status='Pending') GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 242, COUNT(*) FROM sor_tab_GetBestOffers WHERE (Status<>'Pending') GROUP BY COALESCE(account_name,'')
GO
CREATE TRIGGER tr_GetBestOffers_counts ON sor_tab_GetBestOffers AFTER INSERT, UPDATE, DELETE AS BEGIN SET NOCOUNT ON; INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT account_name, lk_kind, SUM(d) FROM (SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, (CASE k.lk_kind WHEN 241 THEN CASE WHEN (Status='Pending') THEN 1 ELSE 0 END WHEN 242 THEN CASE WHEN (Status<>'Pending') THEN 1 ELSE 0 END END) AS d FROM inserted a CROSS JOIN (SELECT 241 AS lk_kind UNION ALL SELECT 242) k UNION ALL SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, -(CASE k.lk_kind WHEN 241 THEN CASE WHEN (Status='Pending') THEN 1 ELSE 0 END WHEN 242 THEN CASE WHEN (Status<>'Pending') THEN 1 ELSE 0 END END) AS d FROM deleted a CROSS JOIN (SELECT 241 AS lk_kind UNION ALL SELECT 242) k) x WHERE d<>0 GROUP BY account_name, lk_kind HAVING SUM(d)<>0; END
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 5, COUNT(*) FROM sor_tab_GetMemberMessages WHERE (MessageStatus='Unanswered') GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 51, COUNT(*) FROM sor_tab_GetMemberMessages WHERE (MessageStatus='Answered') GROUP BY COALESCE(account_name,'')
GO
CREATE TRIGGER tr_GetMemberMessages_counts ON sor_tab_GetMemberMessages AFTER INSERT, UPDATE, DELETE AS BEGIN SET NOCOUNT ON; INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT account_name, lk_kind, SUM(d) FROM (SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, (CASE k.lk_kind WHEN 5 THEN CASE WHEN (MessageStatus='Unanswered') THEN 1 ELSE 0 END WHEN 51 THEN CASE WHEN (MessageStatus='Answered') THEN 1 ELSE 0 END END) AS d FROM inserted a CROSS JOIN (SELECT 5 AS lk_kind UNION ALL SELECT 51) k UNION ALL SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, -(CASE k.lk_kind WHEN 5 THEN CASE WHEN (MessageStatus='Unanswered') THEN 1 ELSE 0 END WHEN 51 THEN CASE WHEN (MessageStatus='Answered') THEN 1 ELSE 0 END END) AS d FROM deleted a CROSS JOIN (SELECT 5 AS lk_kind UNION ALL SELECT 51) k) x WHERE d<>0 GROUP BY account_name, lk_kind HAVING SUM(d)<>0; END
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 6, COUNT(*) FROM sor_tab_ReplyMessages WHERE (MessageStatus in ('NoSend','Sending','Uncertain')) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 61, COUNT(*) FROM sor_tab_ReplyMessages WHERE (MessageStatus='Sent') GROUP BY COALESCE(account_name,'')
GO
CREATE TRIGGER tr_ReplyMessages_counts ON sor_tab_ReplyMessages AFTER INSERT, UPDATE, DELETE AS BEGIN SET NOCOUNT ON; INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT account_name, lk_kind, SUM(d) FROM (SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, (CASE k.lk_kind WHEN 6 THEN CASE WHEN (MessageStatus in ('NoSend','Sending','Uncertain')) THEN 1 ELSE 0 END WHEN 61 THEN CASE WHEN (MessageStatus='Sent') THEN 1 ELSE 0 END END) AS d FROM inserted a CROSS JOIN (SELECT 6 AS lk_kind UNION ALL SELECT 61) k UNION ALL SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, -(CASE k.lk_kind WHEN 6 THEN CASE WHEN (MessageStatus in ('NoSend','Sending','Uncertain')) THEN 1 ELSE 0 END WHEN 61 THEN CASE WHEN (MessageStatus='Sent') THEN 1 ELSE 0 END END) AS d FROM deleted a CROSS JOIN (SELECT 6 AS lk_kind UNION ALL SELECT 61) k) x WHERE d<>0 GROUP BY account_name, lk_kind HAVING SUM(d)<>0; END
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 33, COUNT(*) FROM sor_tab_NewMessages WHERE (MessageStatus in ('NoSend','Sending','Uncertain')) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 331, COUNT(*) FROM sor_tab_NewMessages WHERE (MessageStatus='Sent') GROUP BY COALESCE(account_name,'')
GO
CREATE TRIGGER tr_NewMessages_counts ON sor_tab_NewMessages AFTER INSERT, UPDATE, DELETE AS BEGIN SET NOCOUNT ON; INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT account_name, lk_kind, SUM(d) FROM (SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, (CASE k.lk_kind WHEN 33 THEN CASE WHEN (MessageStatus in ('NoSend','Sending','Uncertain')) THEN 1 ELSE 0 END WHEN 331 THEN CASE WHEN (MessageStatus='Sent') THEN 1 ELSE 0 END END) AS d FROM inserted a CROSS JOIN (SELECT 33 AS lk_kind UNION ALL SELECT 331) k UNION ALL SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, -(CASE k.lk_kind WHEN 33 THEN CASE WHEN (MessageStatus in ('NoSend','Sending','Uncertain')) THEN 1 ELSE 0 END WHEN 331 THEN CASE WHEN (MessageStatus='Sent') THEN 1 ELSE 0 END END) AS d FROM deleted a CROSS JOIN (SELECT 33 AS lk_kind UNION ALL SELECT 331) k) x WHERE d<>0 GROUP BY account_name, lk_kind HAVING SUM(d)<>0; END
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 11, COUNT(*) FROM sor_tab_mailOutbox WHERE (status in ('NoSend','Sending','Uncertain')) GROUP BY COALESCE(account_name,'')
GO
INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT COALESCE(account_name,''), 111, COUNT(*) FROM sor_tab_mailOutbox WHERE (status='Sent') GROUP BY COALESCE(account_name,'')
GO
CREATE TRIGGER tr_mailOutbox_counts ON sor_tab_mailOutbox AFTER INSERT, UPDATE, DELETE AS BEGIN SET NOCOUNT ON; INSERT INTO sor_tab_ListCounts (account_name, kind, n) SELECT account_name, lk_kind, SUM(d) FROM (SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, (CASE k.lk_kind WHEN 11 THEN CASE WHEN (status in ('NoSend','Sending','Uncertain')) THEN 1 ELSE 0 END WHEN 111 THEN CASE WHEN (status='Sent') THEN 1 ELSE 0 END END) AS d FROM inserted a CROSS JOIN (SELECT 11 AS lk_kind UNION ALL SELECT 111) k UNION ALL SELECT COALESCE(a.account_name,'') AS account_name, k.lk_kind, -(CASE k.lk_kind WHEN 11 THEN CASE WHEN (status in ('NoSend','Sending','Uncertain')) THEN 1 ELSE 0 END WHEN 111 THEN CASE WHEN (status='Sent') THEN 1 ELSE 0 END END) AS d FROM deleted a CROSS JOIN (SELECT 11 AS lk_kind UNION ALL SELECT 111) k) x WHERE d<>0 GROUP BY account_name, lk_kind HAVING SUM(d)<>0; END
GO
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name='ix_ListCounts_1' AND object_id=OBJECT_ID('sor_tab_ListCounts')) CREATE INDEX ix_ListCounts_1 ON sor_tab_ListCounts (kind, account_name, n)
GO
DELETE FROM sor_schema_version
GO
INSERT INTO sor_schema_version (version) VALUES (8)
GO
