# The customer file: buyers from the orders and from workbooks, and what they bought.
target_sources(sorvane_core PRIVATE
    customers/CustomerFile.cpp customers/CustomerFile.h
    customers/CustomerImport.cpp customers/CustomerImport.h
)
