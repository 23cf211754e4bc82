target_sources(dialogs PRIVATE
    Export_Dialog.cpp Export_Dialog.h
    FieldNumbers.cpp FieldNumbers.h
    LookAndFeelDialog.cpp LookAndFeelDialog.h
    NetworkSettings.cpp NetworkSettings.h
    Settings_Dialog.cpp Settings_Dialog.h
)
