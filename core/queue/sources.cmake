# Claim before send: what leaves the machine from a queue leaves it once.
target_sources(sorvane_core PRIVATE
    queue/ListingClaim.cpp queue/ListingClaim.h
    queue/SendClaim.cpp queue/SendClaim.h
    queue/SendQueues.cpp queue/SendQueues.h
)
