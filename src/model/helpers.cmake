target_sources(model PRIVATE
    BigEndian.cpp BigEndian.h
    Console.cpp Console.h
    Errors.h
    GuiDelivery.h
    NumberText.cpp NumberText.h
    ObjectStream.cpp ObjectStream.h
    Workers.cpp Workers.h)
