# Message templates, answers and messages to buyers, order notes, counter offers, invoices and disputes.
target_sources(sorvane_core PRIVATE
    messages/BuyerMessages.cpp messages/BuyerMessages.h
    messages/CounterOffers.cpp messages/CounterOffers.h
    messages/MessageTemplates.cpp messages/MessageTemplates.h
    messages/OrderCalls.cpp messages/OrderCalls.h
    messages/OrderNotes.cpp messages/OrderNotes.h
    messages/SecondChanceOffer.cpp messages/SecondChanceOffer.h
)
