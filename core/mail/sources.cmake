# E-mail: the mail account, the outbox and sending over SMTP.
target_sources(sorvane_core PRIVATE
    mail/MailAccount.cpp mail/MailAccount.h
    mail/MailAddress.cpp mail/MailAddress.h
    mail/MailOutbox.cpp mail/MailOutbox.h
    mail/MailSender.cpp mail/MailSender.h
    mail/MimeMessage.cpp mail/MimeMessage.h
    mail/SmtpClient.cpp mail/SmtpClient.h
)
